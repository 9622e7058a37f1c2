#pragma once
// CurrencyAmountHolder: one currency display (a number and its currency image)
// that pops while its number changes and takes the icons that fly to it.

#include <cstdint>
#include <functional>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/serialization/enum_table.h"
#include "platform/serialization/field_visitor.h"
#include "platform/serialization/prefab.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/panel_with_currency_amounts_settings.h"

namespace game {

enum class CurrencyAnimationType : int32_t { Normal = 1, Counter = 2 };
enum class CurrencyAmountHolderID : int32_t { Coin = 1, Money = 2 };

const char* ToString(CurrencyAmountHolderID id);

// Told which holder finished and whether it was a flight (true) or a text animation (false).
using CurrencyAnimationCompleted = std::function<void(CurrencyAmountHolderID, bool)>;

class CurrencyAmountHolder : public engine::Behaviour {
 public:
  CurrencyAmountHolderID holderID = CurrencyAmountHolderID::Coin;
  engine::Ref<engine::Text> currencyAmountText;  // always a plain decimal integer
  engine::Ref<engine::Image> currencyImage;      // where icons fly to, and what pulses
  engine::Prefab currencyIconTemplate;           // one flying icon

  const char* TypeName() const override { return "CurrencyAmountHolder"; }
  void Awake() override;

  CurrencyAmountHolderID HolderID() const { return holderID; }
  engine::Image* CurrencyImage() const { return currencyImage.get(); }
  bool IsAnimating() const { return _isAnimating; }
  // Icons on their way or the amount still counting: what it shows is not final yet.
  bool IsBusy() const { return _isAnimating || _currencyAmountTextIncreaseDecreaseSequence.IsActive(); }
  void SetIsAnimating(bool animating) { _isAnimating = animating; }

  // The only places icons are made and unmade, so a subclass may keep its own.
  virtual engine::GameObject* MakeCurrencyIcon();
  virtual void DestroyCurrencyIcon(engine::GameObject* icon);

  // The number jumps to finalAmount while the text is grown and tinted.
  void AnimateNormal(int32_t finalAmount, const PanelWithCurrencyAmountsSettings& settings,
                     CurrencyAnimationCompleted onAnimationCompleted = {});
  // The number counts up (or down) to finalAmount while the text is grown and tinted.
  void AnimateCounter(int32_t finalAmount, const PanelWithCurrencyAmountsSettings& settings,
                      CurrencyAnimationCompleted onAnimationCompleted = {});
  void AnimateCurrencyImage(const PanelWithCurrencyAmountsSettings& settings);
  void UpdateCurrencyAmountText(int32_t amount);
  // The amount the text shows; a text that is not a number reads as 0 (logged).
  int32_t ShownAmount() const;
  void ResetCurrencyAmountHolder();
  // The private state shown by live dumps.
  static void VisitState(engine::FieldVisitor& v, CurrencyAmountHolder& c);

 private:
  // The grow-and-tint start both animations share; false when the amount is already shown.
  bool BeginTextAnimation(int32_t finalAmount, const PanelWithCurrencyAmountsSettings& settings, int32_t& current);
  void AppendSettle(const PanelWithCurrencyAmountsSettings& settings, CurrencyAnimationCompleted onAnimationCompleted);

  engine::Sequence _currencyAmountTextIncreaseDecreaseSequence;
  engine::Color _currencyAmountTextInitialColor = engine::Color::White();
  bool _isAnimating = false;
  bool _isInitialized = false;
  float _countedValue = 0.0f;  // the number tween's value while counting
};

}  // namespace game
