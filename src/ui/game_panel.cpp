/*
 * Shows money and level number during play, driven by the events subscribed in OnEnable. A meal
 * enters through CreateCurrencyIcons, which starts the flying money at once and schedules the
 * credit for kCreditDelay seconds later. That credit changes the saved money and raises
 * UpdateMoneyAmountText, which leads back to UpdateMoneyText. If the money holder is still
 * animating, _moneyTextWaiting makes Update retry until the text can take the saved amount.
 */
#include "ui/game_panel.h"

#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "persistence/save_manager.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
// Seconds from a meal to its money being credited; the icons only show it.
constexpr float kCreditDelay = 0.75f;
}  // namespace

// These five listeners mirror the ones removed in OnDisable. A new one belongs in both, or a
// disabled panel would go on reacting to its event.
void GamePanel::OnEnable() {
  EventManager::Get<UpdateMoneyAmountText>().AddListener<&GamePanel::UpdateMoneyText>(this);
  EventManager::Get<LevelCompleted>().AddListener<&GamePanel::DisablePanel>(this);
  EventManager::Get<EndingStarted>().AddListener<&GamePanel::EnableTimesUpText>(this);
  EventManager::Get<CreateFlyingCurrency>().AddListener<&GamePanel::CreateCurrencyIcons>(this);
  EventManager::Get<UpgradeDone>().AddListener<&GamePanel::CheckForNextAreaButtonActivation>(this);
}

void GamePanel::OnDisable() {
  EventManager::Get<UpdateMoneyAmountText>().RemoveListener<&GamePanel::UpdateMoneyText>(this);
  EventManager::Get<LevelCompleted>().RemoveListener<&GamePanel::DisablePanel>(this);
  EventManager::Get<EndingStarted>().RemoveListener<&GamePanel::EnableTimesUpText>(this);
  EventManager::Get<CreateFlyingCurrency>().RemoveListener<&GamePanel::CreateCurrencyIcons>(this);
  EventManager::Get<UpgradeDone>().RemoveListener<&GamePanel::CheckForNextAreaButtonActivation>(this);
}

void GamePanel::Start() {
  _mainCam = engine::Camera::main();
  SetLevelText();
  UpdateMoneyText();
}

void GamePanel::OnDestroy() {
  // The delayed credits end with the HUD that scheduled them.
  if (_pendingCredits > 0)
    engine::Debug::LogWarning("GamePanel: " + std::to_string(_pendingMoney) + " money of " +
                                  std::to_string(_pendingCredits) + " meals not credited, the HUD is gone",
                              this);
}

void GamePanel::SetLevelText() {
  if (!levelText) return;
  // Without a SaveManager the text reads "Level 0".
  const int32_t counter = SaveManager::Instance ? SaveManager::Instance->GetLevelCounter() : 0;
  levelText->SetText("Level " + std::to_string(counter));
}

void GamePanel::UpdateMoneyText() {
  _currentMoneyAmount = SavedMoney(this);
  const CurrencyAmountHolder* money = GetCurrencyAmountHolder(CurrencyAmountHolderID::Money);
  // With no money holder there is no count to disturb, so the text is written at once.
  _moneyTextWaiting = money && (money->IsBusy() || HasIconsInFlight(CurrencyAmountHolderID::Money));
  if (_moneyTextWaiting) return;
  if (moneyAmountText) moneyAmountText->SetText(std::to_string(_currentMoneyAmount));
}

void GamePanel::Update() {
  // Each retry reads the saved money afresh, so several credits made during one count end in a
  // single write of the latest amount.
  if (_moneyTextWaiting) UpdateMoneyText();
}

void GamePanel::EnableTimesUpText() {
  if (timesUpText) timesUpText->gameObject().SetActive(true);
}

void GamePanel::DisablePanel() { gameObject().SetActive(false); }

void GamePanel::DisableLevelText() {
  if (levelText) levelText->gameObject().SetActive(false);
}

// Counts the first holder's number to the saved money, whichever currency that holder has;
// levelText is not touched.
void GamePanel::SetLevelTextWithCounter() {
  if (currencyAmountHolders.empty() || !currencyAmountHolders.front()) {
    engine::Debug::LogWarning("GamePanel: no first currency holder to count on " + gameObject().name(), this);
    return;
  }
  AnimateCurrencyAmountText(currencyAmountHolders.front()->holderID, CurrencyAnimationType::Counter, SavedMoney(this));
}

void GamePanel::CreateCurrencyIcons(int gainedCurrencyAmount, engine::Vector3 creationPosition) {
  // The money leaves from where the player saw the meal.
  if (flyingMoneyParent && _mainCam) {
    const engine::Vector3 screen = _mainCam->WorldToScreenPoint(creationPosition);
    engine::Transform& start = flyingMoneyParent->transform();
    // Only x and y come from the screen point; the parent keeps its own z and so its depth.
    start.SetPosition(engine::Vector3(screen.x, screen.y, start.position().z));
  }
  // The division drops the remainder: a gain of 57 passes 5, and a gain below 10 passes 0. This
  // meal is not in the saved money yet, so with 200 saved the target is 257.
  CreateFlyingCurrencies(CurrencyAmountHolderID::Money, CurrencyAnimationType::Counter, gainedCurrencyAmount / 10,
                         engine::math::WrapAdd(SavedMoney(this), gainedCurrencyAmount), flyingMoneyParent.get());
  _pendingCredits += 1;
  // Wrapping here and in the callback's WrapSub cancel exactly, so the total stays consistent even
  // if it overflows in between.
  _pendingMoney = engine::math::WrapAdd(_pendingMoney, gainedCurrencyAmount);
  engine::Tweens::DelayedCall(kCreditDelay, [this, gainedCurrencyAmount] {
    _pendingCredits -= 1;
    _pendingMoney = engine::math::WrapSub(_pendingMoney, gainedCurrencyAmount);
    // Saved before the event is raised, because UpdateMoneyText reads the saved money and would
    // otherwise show the old amount.
    ChangeSavedMoney(gainedCurrencyAmount, this);
    EventManager::Get<UpdateMoneyAmountText>().Execute();
  }).SetOwner(*this);
}

void GamePanel::CheckForNextAreaButtonActivation(UpgradeType upgradeType) {
  if (upgradeType != UpgradeType::SharkSize || !sizeUpgrader || !nextAreaButton) return;
  // With the default of 5, level 4 changes nothing and level 5 or above shows the button. It is
  // not hidden again here.
  if (sizeUpgrader->GetCurrentLevel() >= nextAreaRequiredUpgradeLevel) nextAreaButton->SetActive(true);
}

void GamePanel::VisitState(engine::FieldVisitor& v, GamePanel& c) {
  v.Field("_currentMoneyAmount", c._currentMoneyAmount);
  v.Field("_mainCam", c._mainCam);
  v.Field("_moneyTextWaiting", c._moneyTextWaiting);
}

namespace {
const engine::ComponentRegistration<GamePanel> kRegisterGamePanel(
    "GamePanel",
    [](engine::FieldVisitor& v, GamePanel& c) {
      // Visits the settings inherited from PanelWithCurrencyAmounts, which the list below does not
      // name.
      engine::VisitBaseFields<PanelWithCurrencyAmounts>(v, c);
      v.Field("flyingMoneyParent", c.flyingMoneyParent);
      v.Field("moneyAmountText", c.moneyAmountText);
      v.Field("levelText", c.levelText);
      v.Field("timesUpText", c.timesUpText);
      v.Field("nextAreaButton", c.nextAreaButton);
      v.Field("nextAreaRequiredUpgradeLevel", c.nextAreaRequiredUpgradeLevel);
      v.Field("sizeUpgrader", c.sizeUpgrader);
    },
    {{"SetLevelText", &GamePanel::SetLevelText},
     {"UpdateMoneyText", &GamePanel::UpdateMoneyText},
     {"EnableTimesUpText", &GamePanel::EnableTimesUpText},
     {"DisablePanel", &GamePanel::DisablePanel},
     {"DisableLevelText", &GamePanel::DisableLevelText},
     {"SetLevelTextWithCounter", &GamePanel::SetLevelTextWithCounter}},
    &GamePanel::VisitState);
}  // namespace

}  // namespace game
