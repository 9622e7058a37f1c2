/*
 * Tallies particle collisions with objects that carry a character tag, and exposes the tally and
 * the particle system through VisitState.
 */
#include "auxiliary/particle_hit_other_players_controller.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void ParticleHitOtherPlayersController::Awake() { _particleSystem = GetComponent<engine::ParticleSystem>(); }

// Counts collisions, not distinct characters: the same one struck twice adds two. The sum wraps,
// so 2147483647 is followed by a negative tally.
void ParticleHitOtherPlayersController::OnParticleCollision(engine::GameObject& other) {
  if (!other.CompareTag("Player") && !other.CompareTag("AI")) return;
  // A long spray must not overflow the tally.
  _charactersHit = static_cast<int32_t>(static_cast<uint32_t>(_charactersHit) + 1u);
}

void ParticleHitOtherPlayersController::VisitState(engine::FieldVisitor& v, ParticleHitOtherPlayersController& c) {
  v.Field("_particleSystem", c._particleSystem);
  v.Field("_charactersHit", c._charactersHit);
}

namespace {
const engine::ComponentRegistration<ParticleHitOtherPlayersController> kRegisterParticleHitOtherPlayersController(
    "ParticleHitOtherPlayersController", nullptr, {}, &ParticleHitOtherPlayersController::VisitState);
}  // namespace

}  // namespace game
