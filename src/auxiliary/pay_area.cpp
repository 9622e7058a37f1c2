/*
 * Keeps a price with its shown remainder, and tracks whether a player stands still inside the
 * trigger. SetNewValue sets the amounts and the text together, while a later payment lowers only
 * the shown number and leaves the text to the payer, as StackCollector::Pay does. The standing
 * flag is worked out again on trigger-stay calls and dropped on exit or disable.
 */
#include "auxiliary/pay_area.h"

#include <string>

#include "auxiliary/moving_character.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/serialization/registry.h"
#include "platform/ui/text.h"

namespace game {

namespace {
// Signed overflow is undefined in C++, so the subtraction runs on unsigned values, which wrap:
// -2147483648 minus 1 gives 2147483647.
int32_t WrappingSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The character controller of the object, if it has one that can tell.
const MovingCharacter* MovingCharacterOf(const engine::GameObject& object) {
  for (const auto& c : object.components()) {
    if (!c->alive()) continue;
    // MovingCharacter is a separate base beside Behaviour, so only a run-time cast can reach it;
    // other components yield null and the search goes on.
    if (const auto* mover = dynamic_cast<const MovingCharacter*>(c.get())) return mover;
  }
  return nullptr;
}
}  // namespace

void PayArea::SetNewValue(int32_t newValue) {
  payUpAmount = newValue;
  _payUpAmountLeft = newValue;
  _payUpAmountTextValue = newValue;
  if (engine::Text* text = _payUpAmountText.get()) text->SetText(std::to_string(newValue));
}

void PayArea::ChangeMoneyAmountTextWithCounter(int32_t amount) {
  if (_textCounterTween.IsActive()) _textCounterTween.Complete();
  // Payments may run past the price; the amount shown wraps rather than overflows.
  _payUpAmountTextValue = WrappingSubtract(_payUpAmountTextValue, amount);
}

void PayArea::OnTriggerStay(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // A player object without a live MovingCharacter leaves the flag as it was.
  if (const MovingCharacter* mover = MovingCharacterOf(other.gameObject())) _inPayUpProcess = !mover->IsMoving();
}

void PayArea::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag("Player")) _inPayUpProcess = false;
}

void PayArea::OnDisable() { _inPayUpProcess = false; }

void PayArea::VisitState(engine::FieldVisitor& v, PayArea& c) {
  v.Field("_payUpAmountLeft", c._payUpAmountLeft);
  v.Field("_inPayUpProcess", c._inPayUpProcess);
  v.Field("_payUpAmountTextValue", c._payUpAmountTextValue);
  // Exposes only whether the tween is active; the empty setter drops any value written back.
  v.Property<bool>(
      "_textCounterTween", [&c] { return c._textCounterTween.IsActive(); }, [](bool) {});
}

namespace {
const engine::ComponentRegistration<PayArea> kRegisterPayArea(
    "PayArea",
    [](engine::FieldVisitor& v, PayArea& c) {
      v.Field("payUpAmount", c.payUpAmount);
      v.Field("_payUpAmountText", c._payUpAmountText);
    },
    {{"CheckAndPerformActionIfPossible", &PayArea::CheckAndPerformActionIfPossible},
     {"StopPayUpProcess", &PayArea::StopPayUpProcess},
     {"SetNewValue", &PayArea::SetNewValue},
     {"ChangeMoneyAmountTextWithCounter", &PayArea::ChangeMoneyAmountTextWithCounter}},
    &PayArea::VisitState);
}  // namespace

}  // namespace game
