#pragma once
// CollisionParticleEmitter: notices when its object runs into a wall (an
// object on the layer "Walls"); the bump changes nothing yet.

#include <cstdint>

#include "platform/component.h"

namespace engine {
class Collision;
class FieldVisitor;
}  // namespace engine

namespace game {

class CollisionParticleEmitter : public engine::Behaviour {
 public:
  // Wall bumps noticed so far.
  int32_t wallHits() const { return _wallHits; }

  static void VisitState(engine::FieldVisitor& v, CollisionParticleEmitter& c);

  const char* TypeName() const override { return "CollisionParticleEmitter"; }
  void OnCollisionEnter(engine::Collision& collision) override;

 private:
  int32_t _wallHits = 0;
};

}  // namespace game
