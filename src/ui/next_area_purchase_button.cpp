/*
 * Sells the passage to the next level and keeps the button's look in step with the saved money.
 * Enabling the button refreshes it and subscribes it to upgrade and money events, which run the
 * same refresh. A press goes through TryAction, which checks the price, takes the money, announces
 * the change and moves on to NextLevel. A small second component adds money through the same save
 * call and event.
 */
#include "ui/next_area_purchase_button.h"

#include <algorithm>
#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "persistence/level_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/serialization/registry.h"
#include "ui/upgrader.h"

namespace game {

void NextAreaPurchaseButton::Awake() {
  _canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
  if (costText) costText->SetText(std::to_string(requiredMoney));
}

void NextAreaPurchaseButton::OnEnable() {
  // Refresh first, because money may have changed while the button was disabled and not listening.
  SetInteractableAccordingToPlayerMoney();
  // The refresh has two overloads, so the cast names the one that takes the upgrade type this
  // event carries. OnDisable must name the same overloads to remove these listeners.
  EventManager::Get<UpgradeDone>()
      .AddListener<static_cast<void (NextAreaPurchaseButton::*)(UpgradeType)>(
          &NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney)>(this);
  EventManager::Get<UpdateMoneyAmountText>()
      .AddListener<static_cast<void (NextAreaPurchaseButton::*)()>(
          &NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney)>(this);
}

void NextAreaPurchaseButton::OnDisable() {
  EventManager::Get<UpgradeDone>()
      .RemoveListener<static_cast<void (NextAreaPurchaseButton::*)(UpgradeType)>(
          &NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney)>(this);
  EventManager::Get<UpdateMoneyAmountText>()
      .RemoveListener<static_cast<void (NextAreaPurchaseButton::*)()>(
          &NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney)>(this);
}

void NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney() {
  const int32_t money = SavedMoney(this);
  ShowProgress(money);
  // Progress is already drawn by now, so a button without a canvas group still shows it.
  if (!_canvasGroup) return;
  const bool affordable = money >= requiredMoney;
  _canvasGroup->interactable = affordable;
  _canvasGroup->SetAlpha(affordable ? 1.0f : nonInteractableAlpha);
}

void NextAreaPurchaseButton::ShowProgress(int32_t money) {
  // The shown amount stops at the price: 750 of 500 reads "500 / 500" with a full bar, while 120
  // of 500 fills 0.24. The inner max keeps the upper bound from falling below 0, which std::clamp
  // does not allow. A price of 0 or less skips the division and shows a full bar.
  const int32_t shown = std::clamp(money, 0, std::max(requiredMoney, 0));
  if (progressText) progressText->SetText(std::to_string(shown) + " / " + std::to_string(requiredMoney));
  if (progressBar)
    progressBar->SetFillAmount(requiredMoney > 0 ? static_cast<float>(shown) / static_cast<float>(requiredMoney)
                                                 : 1.0f);
}

void NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney(UpgradeType) {
  SetInteractableAccordingToPlayerMoney();
}

void NextAreaPurchaseButton::TryAction() {
  // The balance is read again here, since TryAction is registered by name and does not rely on the
  // canvas group having blocked the press.
  if (SavedMoney(this) < requiredMoney) return;
  // A price of 500 becomes a change of -500. The save is changed before the event, so listeners
  // that read the balance see the reduced sum.
  ChangeSavedMoney(engine::math::WrapSub(0, requiredMoney), this);
  EventManager::Get<UpdateMoneyAmountText>().Execute();
  NextLevel();
}

void NextAreaPurchaseButton::NextLevel() {
  // A missing GameManager is logged but does not stop the level change; a missing LevelManager
  // does.
  if (GameManager::Instance)
    GameManager::Instance->BeforeNextLevelActions();
  else
    engine::Debug::LogError("NextAreaPurchaseButton: no GameManager to close the level", this);
  if (!LevelManager::Instance) {
    engine::Debug::LogError("NextAreaPurchaseButton: no LevelManager to open the next level", this);
    return;
  }
  LevelManager::Instance->ChangeToNextLevel(/*changeLevelImmediately=*/true);
}

void TestButton::IncreaseCurrency() {
  ChangeSavedMoney(1000, this);
  EventManager::Get<UpdateMoneyAmountText>().Execute();
}

namespace {
const engine::ComponentRegistration<NextAreaPurchaseButton> kRegisterNextAreaPurchaseButton(
    "NextAreaPurchaseButton",
    [](engine::FieldVisitor& v, NextAreaPurchaseButton& c) {
      v.Field("nonInteractableAlpha", c.nonInteractableAlpha);
      v.Field("requiredMoney", c.requiredMoney);
      v.Field("costText", c.costText);
      v.Field("progressText", c.progressText);
      v.Field("progressBar", c.progressBar);
    },
    {{"TryAction", &NextAreaPurchaseButton::TryAction},
     {"NextLevel", &NextAreaPurchaseButton::NextLevel},
     {"SetInteractableAccordingToPlayerMoney", static_cast<void (NextAreaPurchaseButton::*)()>(
                                                   &NextAreaPurchaseButton::SetInteractableAccordingToPlayerMoney)}});
const engine::ComponentRegistration<TestButton> kRegisterTestButton("TestButton", nullptr,
                                                                    {{"IncreaseCurrency",
                                                                      &TestButton::IncreaseCurrency}});
}  // namespace

}  // namespace game
