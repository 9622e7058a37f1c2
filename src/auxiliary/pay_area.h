#pragma once
// PayArea: a spot on the ground that takes payment towards its price and
// notices when the player stands still inside it. UnlockArea and UpgradeArea
// say what happens once it is paid.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class Collider;
class FieldVisitor;
class Text;
}  // namespace engine

namespace game {

class PayArea : public engine::Behaviour {
 public:
  int32_t payUpAmount = 0;                     // the price of the area
  engine::Ref<engine::Text> _payUpAmountText;  // shows the price; set in the scene

  // A new price: all three amounts take it and the text shows it.
  void SetNewValue(int32_t newValue);
  // Lowers the amount shown by a payment; a running count of the text ends first.
  void ChangeMoneyAmountTextWithCounter(int32_t amount);
  // What a paid area does; the plain area does nothing.
  virtual void CheckAndPerformActionIfPossible() {}
  void StopPayUpProcess() { _inPayUpProcess = false; }

  int32_t payUpAmountLeft() const { return _payUpAmountLeft; }
  bool inPayUpProcess() const { return _inPayUpProcess; }
  int32_t payUpAmountTextValue() const { return _payUpAmountTextValue; }

  static void VisitState(engine::FieldVisitor& v, PayArea& c);

  const char* TypeName() const override { return "PayArea"; }
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

 protected:
  int32_t _payUpAmountLeft = 0;
  bool _inPayUpProcess = false;
  int32_t _payUpAmountTextValue = 0;
  engine::Tween _textCounterTween;
};

}  // namespace game
