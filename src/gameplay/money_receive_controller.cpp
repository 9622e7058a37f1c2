/*
 * Sums up incoming money and pays it out once no amount has arrived for moneyAccumulateTimer
 * seconds. IncreaseAccumulatedMoneys adds to the sum and restarts the wait; Update checks the
 * wait, credits the sum, shows one pop-up and clears it. The sum stays in this component until
 * then, and OnDestroy warns if some is left.
 */
#include "gameplay/money_receive_controller.h"

#include <string>

#include "gameplay/money_payout.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

engine::Ref<MoneyReceiveController> MoneyReceiveController::Instance;

void MoneyReceiveController::Awake() {
  // The first instance stays in place; a later one destroys its own object and returns before it
  // can replace Instance.
  if (Instance && Instance.get() != this) {
    engine::Debug::LogError("double instance this singleton", &gameObject());
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void MoneyReceiveController::IncreaseAccumulatedMoneys(int32_t moneyAmount) {
  // Every call restarts the wait. With a timer of 2 seconds, 5 at time 10 and 7 at 11.5 are paid
  // as one sum of 12 after 13.5.
  _timerStartTime = engine::Time::time();
  _accumulatedMoneyAmount = engine::math::WrapAdd(_accumulatedMoneyAmount, moneyAmount);
}

void MoneyReceiveController::Update() {
  // A sum of zero is skipped, also when positive and negative amounts cancel out.
  if (!(engine::Time::time() > _timerStartTime + moneyAccumulateTimer) || _accumulatedMoneyAmount == 0) return;
  if (!SaveManager::Instance) {
    // Kept, not dropped: a save store that turns up later still gets the sum.
    if (!_reportedNoSave) {
      _reportedNoSave = true;
      engine::Debug::LogError("MoneyReceiveController: no SaveManager to pay out " +
                                  std::to_string(_accumulatedMoneyAmount) + " money; keeping it",
                              this);
    }
    return;
  }
  // A save store is here again, so a later absence is worth a new report.
  _reportedNoSave = false;
  // The money is credited before the pop-up is tried, so a missing transform or pool costs only
  // the display.
  CreditMoney(_accumulatedMoneyAmount, *this);
  engine::Transform* at = moneyPopUpTransform.get();
  if (at) {
    SpawnMoneyPopUp(_accumulatedMoneyAmount, at->position(), at, *this);
  } else {
    engine::Debug::LogError("MoneyReceiveController: no moneyPopUpTransform on " + gameObject().name() + " to show +" +
                                std::to_string(_accumulatedMoneyAmount),
                            this);
  }
  // Cleared last, because the calls above still read the sum; left standing, it would be paid
  // again on the next frame.
  _accumulatedMoneyAmount = 0;
}

void MoneyReceiveController::OnDestroy() {
  // The sum lives only here; the level ending before the quiet time is over loses it.
  if (_accumulatedMoneyAmount != 0) {
    engine::Debug::LogWarning("MoneyReceiveController: " + std::to_string(_accumulatedMoneyAmount) +
                                  " money not paid out yet is lost with " + gameObject().name(),
                              this);
  }
}

void MoneyReceiveController::VisitState(engine::FieldVisitor& v, MoneyReceiveController& c) {
  v.Field("_accumulatedMoneyAmount", c._accumulatedMoneyAmount);
  v.Field("_timerStartTime", c._timerStartTime);
}

namespace {
const engine::ComponentRegistration<MoneyReceiveController> kRegisterMoneyReceiveController(
    "MoneyReceiveController",
    [](engine::FieldVisitor& v, MoneyReceiveController& c) {
      v.Field("moneyAccumulateTimer", c.moneyAccumulateTimer);
      v.Field("moneyPopUpTransform", c.moneyPopUpTransform);
    },
    {{"IncreaseAccumulatedMoneys", &MoneyReceiveController::IncreaseAccumulatedMoneys}},
    &MoneyReceiveController::VisitState);
}  // namespace

}  // namespace game
