/*
 * Deactivates the area's object when the remaining amount is exactly 0, and registers the type
 * with the fields and state it inherits from PayArea, as it adds none of its own.
 */
#include "auxiliary/unlock_area.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void UnlockArea::CheckAndPerformActionIfPossible() {
  if (_payUpAmountTextValue == 0) gameObject().SetActive(false);
}

namespace {
const engine::ComponentRegistration<UnlockArea> kRegisterUnlockArea(
    "UnlockArea", [](engine::FieldVisitor& v, UnlockArea& c) { engine::VisitBaseFields<PayArea>(v, c); },
    {{"CheckAndPerformActionIfPossible", &UnlockArea::CheckAndPerformActionIfPossible}},
    [](engine::FieldVisitor& v, UnlockArea& c) { PayArea::VisitState(v, c); });
}  // namespace

}  // namespace game
