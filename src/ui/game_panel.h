#pragma once
// GamePanel: the HUD while a level is played: money, level number, flying money
// from the shark's meals, the times-up text and the next-area button.

#include <cstdint>

#include "core/upgrade_type.h"
#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/serialization/field_visitor.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/panel_with_currency_amounts.h"
#include "ui/upgrader.h"

namespace game {

class GamePanel : public PanelWithCurrencyAmounts {
 public:
  engine::Ref<engine::RectTransform> flyingMoneyParent;  // where flying money starts; put on the meal's screen point
  engine::Ref<engine::Text> moneyAmountText;             // the saved money, plain decimal
  engine::Ref<engine::Text> levelText;                   // "Level " and the level counter
  engine::Ref<engine::Text> timesUpText;                 // shown when the ending starts
  engine::Ref<engine::GameObject> nextAreaButton;        // shown once the size upgrade is high enough
  int32_t nextAreaRequiredUpgradeLevel = 5;              // size upgrade level that shows the button
  engine::Ref<Upgrader> sizeUpgrader;                    // whose level is compared

  GamePanel() { panelType = Type::Game; }
  const char* TypeName() const override { return "GamePanel"; }
  // Replaces the holders' reset of other currency panels: the HUD keeps its displays as they are.
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetLevelText();
  void UpdateMoneyText();
  void EnableTimesUpText();
  void DisablePanel();
  void DisableLevelText();
  void SetLevelTextWithCounter();
  void CreateCurrencyIcons(int gainedCurrencyAmount, engine::Vector3 creationPosition);
  void CheckForNextAreaButtonActivation(UpgradeType upgradeType);

  int32_t CurrentMoneyAmount() const { return _currentMoneyAmount; }
  // The private state shown by live dumps.
  static void VisitState(engine::FieldVisitor& v, GamePanel& c);

 private:
  int32_t _currentMoneyAmount = 0;
  engine::Ref<engine::Camera> _mainCam;
  // Meals whose money is still waiting for its delayed credit.
  int32_t _pendingCredits = 0;
  int32_t _pendingMoney = 0;
  // The saved money changed while icons were flying or the counter counting:
  // the display takes it once they are done, not over the count.
  bool _moneyTextWaiting = false;
};

}  // namespace game
