/*
 * Sells levels of one upgrade. TryUpgrade checks level and money, Upgrade pays, and GainLevel
 * raises the level, looks up the next price and announces it; a free upgrade enters at GainLevel
 * through DoSizeUpgrade. Buttons learn of each other's purchases through the UpgradeDone and
 * UpdateMoneyAmountText events, after which they compare the shared saved money with their own
 * price again. The price has to be refreshed before such a comparison.
 */
#include "ui/upgrader.h"

#include <string>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "persistence/save_manager.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/serialization/registry.h"

namespace game {

int32_t SavedMoney(const engine::Object* context) {
  if (!SaveManager::Instance) {
    engine::Debug::LogError("No SaveManager: the saved money reads as 0", context);
    return 0;
  }
  return SaveManager::Instance->state.currentCurrencyAmount;
}

void ChangeSavedMoney(int32_t amount, const engine::Object* context) {
  if (!SaveManager::Instance) {
    engine::Debug::LogError("No SaveManager: " + std::to_string(amount) + " money lost", context);
    return;
  }
  SaveManager::Instance->IncreaseCurrencyAmount(amount);
}

void Upgrader::Awake() { _canvasGroup = gameObject().GetComponent<engine::CanvasGroup>(); }

void Upgrader::OnEnable() {
  // The method has two overloads, so the cast picks the one whose parameter matches the event; the
  // bare name would be ambiguous as a template argument.
  EventManager::Get<UpgradeDone>()
      .AddListener<static_cast<void (Upgrader::*)(UpgradeType)>(&Upgrader::SetInteractableAccordingToPlayerMoney)>(
          this);
  // The game:: prefix is needed because inside this class DoSizeUpgrade means the method, not the
  // event.
  EventManager::Get<game::DoSizeUpgrade>().AddListener<&Upgrader::DoSizeUpgrade>(this);
  EventManager::Get<UpdateMoneyAmountText>()
      .AddListener<static_cast<void (Upgrader::*)()>(&Upgrader::SetInteractableAccordingToPlayerMoney)>(this);
}

// Has to name the same overloads as OnEnable, since each is a separate listener.
void Upgrader::OnDisable() {
  EventManager::Get<UpgradeDone>()
      .RemoveListener<static_cast<void (Upgrader::*)(UpgradeType)>(&Upgrader::SetInteractableAccordingToPlayerMoney)>(
          this);
  EventManager::Get<game::DoSizeUpgrade>().RemoveListener<&Upgrader::DoSizeUpgrade>(this);
  EventManager::Get<UpdateMoneyAmountText>()
      .RemoveListener<static_cast<void (Upgrader::*)()>(&Upgrader::SetInteractableAccordingToPlayerMoney)>(this);
}

void Upgrader::Start() {
  // Upgrades are not kept from one level scene to the next.
  _currentLevelNo = 1;
  // The price comes first, because both the cost text and the affordability test read it.
  UpdateData();
  UpdateTexts();
  CheckForMaxLevel();
  SetInteractableAccordingToPlayerMoney();
}

bool Upgrader::IsMaxLevel() const {
  // Without level data nothing can be priced, so the upgrade counts as finished. UpdateData relies
  // on this when it uses the instance right after the check.
  if (!GameDataManager::Instance) return true;
  return _currentLevelNo >= GameDataManager::Instance->GetMaxLevelOfUpgrade(upgradeType);
}

void Upgrader::UpdateData() {
  if (IsMaxLevel()) return;
  // The price is looked up by the level being left: at level 1 this asks for entry 1, the cost of
  // reaching level 2. At the last level the old price simply stays.
  _priceOfNextLevel = GameDataManager::Instance->GetPriceOfUpgrade(upgradeType, _currentLevelNo);
}

void Upgrader::UpdateTexts() {
  if (levelText) levelText->SetText(std::to_string(_currentLevelNo));
  if (costText) costText->SetText(std::to_string(_priceOfNextLevel));
}

// One-way: nothing here clears _isMaxed or brings the price back.
void Upgrader::CheckForMaxLevel() {
  if (!IsMaxLevel()) return;
  _isMaxed = true;
  if (moneyIcon) moneyIcon->SetActive(false);
  if (costText) costText->gameObject().SetActive(false);
  if (maxedText) maxedText->gameObject().SetActive(true);
}

void Upgrader::SetInteractableAccordingToPlayerMoney() {
  if (!_canvasGroup) return;
  // The last level is tested before the money, because the price is out of date there. The button
  // is then disabled at full opacity, so it does not look merely too expensive.
  if (IsMaxLevel()) {
    _canvasGroup->interactable = false;
    _canvasGroup->SetAlpha(1.0f);
  } else if (SavedMoney(this) < _priceOfNextLevel) {
    _canvasGroup->interactable = false;
    _canvasGroup->SetAlpha(nonInteractableAlpha);
  } else {
    _canvasGroup->interactable = true;
    _canvasGroup->SetAlpha(1.0f);
  }
}

void Upgrader::SetInteractableAccordingToPlayerMoney(UpgradeType) { SetInteractableAccordingToPlayerMoney(); }

// Repeats the conditions behind the button's interactable state, so a call that does not come from
// the button is held to them as well.
void Upgrader::TryUpgrade() {
  if (_isMaxed || IsMaxLevel()) return;
  if (SavedMoney(this) < _priceOfNextLevel) return;
  Upgrade();
}

// Takes the payment without checking money or level; callers need to have done so, as TryUpgrade
// does.
void Upgrader::Upgrade() {
  // WrapSub keeps the lowest price from being negated into undefined behaviour.
  ChangeSavedMoney(engine::math::WrapSub(0, _priceOfNextLevel), this);
  // Listeners run here while the old price still stands. With 120 money, a price of 50 and a next
  // price of 100, this button sees 70 against 50 and stays enabled; the UpgradeDone event in
  // GainLevel then compares 70 with 100 and disables it.
  EventManager::Get<UpdateMoneyAmountText>().Execute();
  GainLevel();
}

void Upgrader::DoSizeUpgrade() {
  if (_isMaxed) return;
  GainLevel();
}

void Upgrader::GainLevel() {
  _currentLevelNo = engine::math::WrapAdd(_currentLevelNo, 1);
  if (upgradeType == UpgradeType::SharkSize && GameDataManager::Instance)
    GameDataManager::Instance->sizeUpgradeLevel = engine::math::WrapAdd(GameDataManager::Instance->sizeUpgradeLevel, 1);
  UpdateData();
  UpdateTexts();
  // Raised after the new price is in place, since this button is among the listeners. They run
  // before _isMaxed is set, which is why the affordability method asks IsMaxLevel instead of
  // reading the flag.
  EventManager::Get<UpgradeDone>().Execute(upgradeType);
  CheckForMaxLevel();
}

void Upgrader::VisitState(engine::FieldVisitor& v, Upgrader& c) {
  v.Field("_currentLevelNo", c._currentLevelNo);
  v.Field("_priceOfNextLevel", c._priceOfNextLevel);
  v.Field("_isMaxed", c._isMaxed);
  v.Field("_canvasGroup", c._canvasGroup);
}

namespace {
// The field visitor covers the values set in the scene, while VisitState is passed separately for
// the private ones. The cast in the table picks the overload without a parameter.
const engine::ComponentRegistration<Upgrader> kRegisterUpgrader(
    "Upgrader",
    [](engine::FieldVisitor& v, Upgrader& c) {
      v.Field("upgradeType", c.upgradeType);
      v.Field("levelText", c.levelText);
      v.Field("costText", c.costText);
      v.Field("maxedText", c.maxedText);
      v.Field("moneyIcon", c.moneyIcon);
      v.Field("nonInteractableAlpha", c.nonInteractableAlpha);
    },
    {{"TryUpgrade", &Upgrader::TryUpgrade},
     {"Upgrade", &Upgrader::Upgrade},
     {"DoSizeUpgrade", &Upgrader::DoSizeUpgrade},
     {"SetInteractableAccordingToPlayerMoney",
      static_cast<void (Upgrader::*)()>(&Upgrader::SetInteractableAccordingToPlayerMoney)}},
    &Upgrader::VisitState);
}  // namespace

}  // namespace game
