#pragma once
// Upgrader: the button that buys the next level of one upgrade with the money
// earned in this level, and shows its level and price.

#include <cstdint>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/serialization/field_visitor.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace game {

class Upgrader : public engine::Behaviour {
 public:
  UpgradeType upgradeType = UpgradeType::None;
  engine::Ref<engine::Text> levelText;        // the current level number
  engine::Ref<engine::Text> costText;         // the price of the next level
  engine::Ref<engine::Text> maxedText;        // shown in place of the price at the last level
  engine::Ref<engine::GameObject> moneyIcon;  // beside the price; hidden at the last level
  float nonInteractableAlpha = 0.5f;          // opacity while the price cannot be paid

  const char* TypeName() const override { return "Upgrader"; }
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void TryUpgrade();
  void Upgrade();
  void DoSizeUpgrade();
  void SetInteractableAccordingToPlayerMoney();
  void SetInteractableAccordingToPlayerMoney(UpgradeType upgradeType);
  bool IsMaxLevel() const;
  void UpdateData();
  void UpdateTexts();
  void CheckForMaxLevel();
  int32_t GetCurrentLevel() const { return _currentLevelNo; }

  int32_t PriceOfNextLevel() const { return _priceOfNextLevel; }
  bool IsMaxed() const { return _isMaxed; }
  // The private state shown by live dumps.
  static void VisitState(engine::FieldVisitor& v, Upgrader& c);

 private:
  // Steps of a purchase that follow the payment; a free upgrade runs them alone.
  void GainLevel();

  int32_t _currentLevelNo = 0;
  int32_t _priceOfNextLevel = 0;
  bool _isMaxed = false;
  engine::Ref<engine::CanvasGroup> _canvasGroup;
};

// The money saved in memory; 0 (logged) without a save store.
int32_t SavedMoney(const engine::Object* context);
// Adds a signed amount to the saved money, wrapping at 32 bits; logged and
// dropped without a save store.
void ChangeSavedMoney(int32_t amount, const engine::Object* context);

}  // namespace game
