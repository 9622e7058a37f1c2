/*
 * Lists the Separator components below this object at Awake and deactivates the game object of the
 * next one for each SharkSize upgrade it hears of. The index into that list is the only progress
 * kept, so the list order decides which barrier belongs to which upgrade. It listens only while
 * enabled, and an upgrade made at another time does not move the index.
 */
#include "gameplay/eatable_separators_controller.h"

#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "gameplay/separator.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/serialization/registry.h"

namespace game {

namespace {
const engine::ComponentRegistration<Separator> kRegisterSeparator("Separator");
}  // namespace

void EatableSeparatorsController::Awake() {
  separators.clear();
  for (Separator* s : gameObject().GetComponentsInChildren<Separator>()) separators.emplace_back(s);
}

void EatableSeparatorsController::OnEnable() {
  EventManager::Get<UpgradeDone>().AddListener<&EatableSeparatorsController::DisableNextSeparator>(this);
}

void EatableSeparatorsController::OnDisable() {
  EventManager::Get<UpgradeDone>().RemoveListener<&EatableSeparatorsController::DisableNextSeparator>(this);
}

void EatableSeparatorsController::DisableNextSeparator(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::SharkSize) return;
  const int32_t index = _nextSeparatorToDisableIndex;
  // The index moves on even past the end, so the count of upgrades stays right.
  _nextSeparatorToDisableIndex = engine::math::WrapAdd(_nextSeparatorToDisableIndex, 1);
  // The sign is tested before the cast, which would turn a negative index into a huge one. With 3
  // separators, indexes 0 to 2 are valid, so the fourth size upgrade arrives with index 3 and is
  // just logged.
  if (index < 0 || static_cast<size_t>(index) >= separators.size()) {
    engine::Debug::LogError("EatableSeparatorsController: no separator " + std::to_string(index) + " under " +
                                gameObject().name() + " (it has " + std::to_string(separators.size()) + ")",
                            this);
    return;
  }
  Separator* separator = separators[static_cast<size_t>(index)].get();
  // The index has already moved on, so a separator that is gone uses up its upgrade and the next
  // upgrade takes the one after it.
  if (!separator) {
    engine::Debug::LogError("EatableSeparatorsController: separator " + std::to_string(index) + " under " +
                                gameObject().name() + " is gone",
                            this);
    return;
  }
  separator->gameObject().SetActive(false);
}

void EatableSeparatorsController::VisitState(engine::FieldVisitor& v, EatableSeparatorsController& c) {
  v.Field("separators", c.separators);
  v.Field("_nextSeparatorToDisableIndex", c._nextSeparatorToDisableIndex);
}

namespace {
const engine::ComponentRegistration<EatableSeparatorsController> kRegisterEatableSeparatorsController(
    "EatableSeparatorsController", nullptr, {}, &EatableSeparatorsController::VisitState);
}  // namespace

}  // namespace game
