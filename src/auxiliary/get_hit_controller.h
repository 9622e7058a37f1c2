#pragma once
// GetHitController: how much of a blow makes one hit on a character; it
// carries the setting next to the character's hit points.

#include "auxiliary/survivability_controller.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class GetHitController : public engine::Behaviour {
 public:
  float hitAmountNeededFor1Hit = 30.0f;  // size of a blow that counts as one hit

  SurvivabilityController* survivabilityController() const { return _survivabilityController.get(); }

  static void VisitState(engine::FieldVisitor& v, GetHitController& c);

  const char* TypeName() const override { return "GetHitController"; }
  void Awake() override;

 private:
  engine::Ref<SurvivabilityController> _survivabilityController;
};

}  // namespace game
