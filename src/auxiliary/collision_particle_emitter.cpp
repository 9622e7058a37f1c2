/*
 * Counts the collisions with objects on the "Walls" layer and makes the count available through
 * the getter and the visited state.
 */
#include "auxiliary/collision_particle_emitter.h"

#include "platform/game_object.h"
#include "platform/physics/collision.h"
#include "platform/scene.h"
#include "platform/serialization/registry.h"

namespace game {

void CollisionParticleEmitter::OnCollisionEnter(engine::Collision& collision) {
  const int walls = engine::LayerMask::NameToLayer("Walls");
  // A negative index is treated as no such layer, in which case no collision is counted.
  if (walls < 0 || collision.gameObject().layer() != walls) return;
  // The unsigned detour lets the count wrap at its limit, where a signed increment would be
  // undefined.
  _wallHits = static_cast<int32_t>(static_cast<uint32_t>(_wallHits) + 1u);
}

void CollisionParticleEmitter::VisitState(engine::FieldVisitor& v, CollisionParticleEmitter& c) {
  v.Field("_wallHits", c._wallHits);
}

namespace {
const engine::ComponentRegistration<CollisionParticleEmitter> kRegisterCollisionParticleEmitter(
    "CollisionParticleEmitter", nullptr, {}, &CollisionParticleEmitter::VisitState);
}  // namespace

}  // namespace game
