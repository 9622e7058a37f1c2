#pragma once
// SurvivabilityController: the hit points of a character in a brawl scene.
// It only carries them; the scene's own scripts decide what a hit costs.

#include <cstdint>

#include "platform/component.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
class GameObject;
}  // namespace engine

namespace game {

class SurvivabilityController : public engine::Behaviour {
 public:
  int32_t totalHp = 0;                              // hit points
  bool isAI = false;                                // a computer-controlled character
  engine::Ref<engine::GameObject> characterVisual;  // the body that shows the character

  engine::Collider* ownCollider() const { return _collider.get(); }
  int32_t startingTotalHp() const { return _startingTotalHp; }

  static void VisitState(engine::FieldVisitor& v, SurvivabilityController& c);

  const char* TypeName() const override { return "SurvivabilityController"; }
  void Awake() override;

 private:
  engine::Ref<engine::Collider> _collider;
  int32_t _startingTotalHp = 0;
};

}  // namespace game
