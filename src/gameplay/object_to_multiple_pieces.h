#pragma once
// ObjectToMultiplePieces: bursts an eaten boat, surfboard or human into its
// prepared pieces, thrown apart by physics, and puts it back together before
// the object returns to its pool.

#include <vector>

#include "gameplay/particle_spawn_point_holder.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"
#include "platform/rendering/particle_system.h"
#include "pooling/pool_hooks.h"
#include "pooling/pools.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class ObjectToMultiplePieces : public engine::Behaviour, public ReturnedToPoolHook {
 public:
  std::vector<engine::Ref<engine::GameObject>> toEnable;   // the pieces, each with a rigid body; inactive while intact
  std::vector<engine::Ref<engine::GameObject>> toDisable;  // the intact visuals, hidden at the break
  std::vector<engine::Ref<engine::Collider>> collidersToDisable;  // switched off at the break
  float randomForceMagnitude = 10.0f;                             // newtons of the random push on each piece
  float topForce = 5.0f;                                          // newtons of upward push on each piece
  // Effect anchors of the pieces; those of toEnable are added on creation.
  std::vector<engine::Ref<ParticleSpawnPointHolder>> particleSpawnPointHolders;
  engine::Ref<engine::ParticleSystem> oneTimeParticle;  // played once at the break; may be empty
  bool useParticles = false;                            // spawn a pooled effect on every piece at the break
  Pools::Types particleType = Pools::Types::Example;    // pool type of that effect
  bool enableRigidbodies = false;                       // pieces stay active after a reset

  // Breaks the object: the visuals go, the pieces fly.
  void ToMultiplePieces();
  // Puts the pieces back in their recorded places and shows the intact visuals.
  void ResetDestruction();
  // Back into its pool: whole again.
  void OnReturnedToPool() override { ResetDestruction(); }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, ObjectToMultiplePieces& c);

  const char* TypeName() const override { return "ObjectToMultiplePieces"; }
  void Awake() override;

 private:
  std::vector<engine::Vector3> _initialPoses;  // local positions of the pieces
  std::vector<engine::Vector3> _initialRots;   // local Euler degrees of the pieces, each in 0..360
};

}  // namespace game
