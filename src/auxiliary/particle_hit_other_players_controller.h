#pragma once
// ParticleHitOtherPlayersController: notices when the particles of its system
// (a spray, a shot) reach another character. Characters tell it apart from
// scenery by the tags "Player" and "AI"; a hit changes nothing yet.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/rendering/particle_system.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class ParticleHitOtherPlayersController : public engine::Behaviour, public engine::IParticleCollisionHandler {
 public:
  engine::ParticleSystem* particleSystem() const { return _particleSystem.get(); }
  // Hits on characters noticed so far.
  int32_t charactersHit() const { return _charactersHit; }

  void OnParticleCollision(engine::GameObject& other) override;

  static void VisitState(engine::FieldVisitor& v, ParticleHitOtherPlayersController& c);

  const char* TypeName() const override { return "ParticleHitOtherPlayersController"; }
  void Awake() override;

 private:
  engine::Ref<engine::ParticleSystem> _particleSystem;
  int32_t _charactersHit = 0;
};

}  // namespace game
