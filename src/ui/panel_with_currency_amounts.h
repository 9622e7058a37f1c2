#pragma once
// PanelWithCurrencyAmounts: a panel with currency displays, which it animates:
// a pop of the number, or a flight of icons from a start point to a display.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ref.h"
#include "platform/ui/rect_transform.h"
#include "ui/currency_amount_holder.h"
#include "ui/panel.h"
#include "ui/panel_with_currency_amounts_settings.h"

namespace game {

class PanelWithCurrencyAmounts : public Panel {
 public:
  std::vector<engine::Ref<CurrencyAmountHolder>> currencyAmountHolders;  // look-ups take the first with an id
  std::shared_ptr<PanelWithCurrencyAmountsSettings> panelSettings;
  // Values for the editor's test hooks.
  CurrencyAmountHolderID currencyAmountHolderIDTest = CurrencyAmountHolderID::Money;
  CurrencyAnimationType animationTypeTest = CurrencyAnimationType::Normal;
  int32_t finalAmountTest = 0;
  engine::Ref<engine::RectTransform> initialRectForFlyingCurrenciesTest;

  const char* TypeName() const override { return "PanelWithCurrencyAmounts"; }
  void OnEnable() override;

  void AnimateCurrencyAmountText(CurrencyAmountHolderID holderID, CurrencyAnimationType animType, int32_t finalAmount,
                                 CurrencyAnimationCompleted onAnimationCompleted = {});
  void CreateFlyingCurrencies(CurrencyAmountHolderID holderID, CurrencyAnimationType animType,
                              int32_t createdCurrencyAmount, int32_t finalAmount,
                              engine::RectTransform* initialTransformForFlyingCurrencies,
                              CurrencyAnimationCompleted onAnimationCompleted = {});
  void SetCurrencyAmountText(CurrencyAmountHolderID holderID, int32_t currentCurrencyAmount);
  CurrencyAmountHolder* GetCurrencyAmountHolder(CurrencyAmountHolderID holderID) const;
  void SetCurrencyAmountHolderActive(CurrencyAmountHolderID holderID, bool active);
  virtual void ResetPanel();

  // Test hooks for the editor.
  void AnimateCurrencyAmountText_Test();
  void CreateFlyingCurrencies();
  void AnimationCompleted_Test(CurrencyAmountHolderID holderID, bool isFlyingCurrencyAnim);

 protected:
  // Whether icons of the holder's last flight are still on their way.
  bool HasIconsInFlight(CurrencyAmountHolderID holderID) const;
  // The settings in use; a newly made settings asset when the scene gave none.
  const PanelWithCurrencyAmountsSettings& Settings();

 private:
  void OnFirstMoveDone(engine::Ref<CurrencyAmountHolder> holder, engine::Ref<engine::GameObject> icon,
                       CurrencyAnimationType animType, int32_t finalAmount, CurrencyAnimationCompleted done);
  void OnIconArrived(engine::Ref<CurrencyAmountHolder> holder, engine::Ref<engine::GameObject> icon,
                     CurrencyAnimationType animType, int32_t finalAmount, const CurrencyAnimationCompleted& done);

  std::map<CurrencyAmountHolderID, std::vector<engine::Ref<engine::GameObject>>> _createdFlyingCurrencies;
};

}  // namespace game
