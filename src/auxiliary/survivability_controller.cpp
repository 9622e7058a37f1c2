/*
 * Records a character's collider and its hit points at creation, and registers the set-up fields
 * separately from this run-time state.
 */
#include "auxiliary/survivability_controller.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void SurvivabilityController::Awake() {
  _collider = GetComponent<engine::Collider>();
  // Copied once on creation, so later changes to totalHp leave the starting value intact for
  // comparison.
  _startingTotalHp = totalHp;
}

void SurvivabilityController::VisitState(engine::FieldVisitor& v, SurvivabilityController& c) {
  v.Field("_collider", c._collider);
  v.Field("_startingTotalHp", c._startingTotalHp);
}

namespace {
const engine::ComponentRegistration<SurvivabilityController> kRegisterSurvivabilityController(
    "SurvivabilityController",
    [](engine::FieldVisitor& v, SurvivabilityController& c) {
      v.Field("totalHp", c.totalHp);
      v.Field("isAI", c.isAI);
      v.Field("characterVisual", c.characterVisual);
    },
    {}, &SurvivabilityController::VisitState);
}  // namespace

}  // namespace game
