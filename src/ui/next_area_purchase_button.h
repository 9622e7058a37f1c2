#pragma once
// NextAreaPurchaseButton: buys the way on to the next level for a fixed price,
// and shows how far the player's money has come towards it.

#include <cstdint>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class NextAreaPurchaseButton : public engine::Behaviour {
 public:
  float nonInteractableAlpha = 0.5f;       // opacity while the price cannot be paid
  int32_t requiredMoney = 0;               // price of the next area
  engine::Ref<engine::Text> costText;      // shows requiredMoney
  engine::Ref<engine::Text> progressText;  // "money / price" while it is short; may be empty
  engine::Ref<engine::Image> progressBar;  // a filled image: the share of the price the money covers; may be empty

  const char* TypeName() const override { return "NextAreaPurchaseButton"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void TryAction();
  void NextLevel();
  void SetInteractableAccordingToPlayerMoney();
  void SetInteractableAccordingToPlayerMoney(UpgradeType upgradeType);

 private:
  void ShowProgress(int32_t money);

  engine::Ref<engine::CanvasGroup> _canvasGroup;
};

// TestButton: a developer aid that adds money.
class TestButton : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "TestButton"; }
  void IncreaseCurrency();
};

}  // namespace game
