/*
 * Takes a fully paid area out of play by deactivating its object, while an amount other than 0
 * leaves it active; fields and state are registered through those of PayArea.
 */
#include "auxiliary/upgrade_area.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void UpgradeArea::CheckAndPerformActionIfPossible() {
  if (_payUpAmountTextValue == 0) gameObject().SetActive(false);
}

namespace {
const engine::ComponentRegistration<UpgradeArea> kRegisterUpgradeArea(
    "UpgradeArea", [](engine::FieldVisitor& v, UpgradeArea& c) { engine::VisitBaseFields<PayArea>(v, c); },
    {{"CheckAndPerformActionIfPossible", &UpgradeArea::CheckAndPerformActionIfPossible}},
    [](engine::FieldVisitor& v, UpgradeArea& c) { PayArea::VisitState(v, c); });
}  // namespace

}  // namespace game
