/*
 * Awake looks up the survivability controller on the same object and keeps a reference to it for
 * the getter; the hit size is only stored here, not applied.
 */
#include "auxiliary/get_hit_controller.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void GetHitController::Awake() { _survivabilityController = GetComponent<SurvivabilityController>(); }

// The reference found in Awake is visited as state, separately from the setting registered below.
void GetHitController::VisitState(engine::FieldVisitor& v, GetHitController& c) {
  v.Field("_survivabilityController", c._survivabilityController);
}

namespace {
const engine::ComponentRegistration<GetHitController> kRegisterGetHitController(
    "GetHitController",
    [](engine::FieldVisitor& v, GetHitController& c) { v.Field("hitAmountNeededFor1Hit", c.hitAmountNeededFor1Hit); },
    {}, &GetHitController::VisitState);
}  // namespace

}  // namespace game
