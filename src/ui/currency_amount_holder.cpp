/*
 * Runs one currency display: it reads the number from the text, plays a grow, change and shrink
 * sequence, and writes the new number back. AnimateNormal and AnimateCounter build that sequence
 * in three parts: BeginTextAnimation opens it, the caller adds the number change, and AppendSettle
 * brings the text to rest and reports completion. The text itself stores the amount, so an
 * animation starts from what is on screen. Awake has to record the resting colour before a settle
 * or a reset can restore it.
 */
#include "ui/currency_amount_holder.h"

#include <charconv>
#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

const char* ToString(CurrencyAmountHolderID id) {
  switch (id) {
    case CurrencyAmountHolderID::Coin: return "Coin";
    case CurrencyAmountHolderID::Money: return "Money";
  }
  // Reached by an integer cast to the enum that is no member, such as 3.
  return "Unknown";
}

void CurrencyAmountHolder::Awake() {
  if (currencyAmountText) _currencyAmountTextInitialColor = currencyAmountText->color();
  // Set even without a text. Until then ResetCurrencyAmountHolder does nothing, because it would
  // paint the text with the default white instead of its own colour.
  _isInitialized = true;
}

// Returns null when no template is set, so callers must check; DestroyCurrencyIcon accepts that
// null.
engine::GameObject* CurrencyAmountHolder::MakeCurrencyIcon() {
  if (!currencyIconTemplate) {
    engine::Debug::LogWarning("CurrencyAmountHolder: no icon template on " + gameObject().name(), this);
    return nullptr;
  }
  return currencyIconTemplate.Instantiate(nullptr);
}

void CurrencyAmountHolder::DestroyCurrencyIcon(engine::GameObject* icon) {
  if (icon) engine::Object::Destroy(icon);
}

int32_t CurrencyAmountHolder::ShownAmount() const {
  if (!currencyAmountText) return 0;
  const std::string& text = currencyAmountText->text();
  int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes digits with an optional minus sign and no leading space. "1,200" stops at the
  // comma, so ptr is not at the end and the result is 0 rather than 1; "3000000000" does not fit
  // an int32_t and also gives 0.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) {
    engine::Debug::LogWarning(
        "CurrencyAmountHolder: amount text \"" + text + "\" on " + gameObject().name() + " is not a number, read as 0",
        this);
    return 0;
  }
  return value;
}

void CurrencyAmountHolder::UpdateCurrencyAmountText(int32_t amount) {
  if (currencyAmountText) currencyAmountText->SetText(std::to_string(amount));
}

// On false no sequence has been started and _isAnimating is unchanged. The callers then return at
// once, so their completion callback is not called for an amount already shown or a missing text.
bool CurrencyAmountHolder::BeginTextAnimation(int32_t finalAmount, const PanelWithCurrencyAmountsSettings& settings,
                                              int32_t& current) {
  if (!currencyAmountText) return false;
  current = ShownAmount();
  if (current == finalAmount) return false;
  _isAnimating = true;
  // The earlier sequence has to end first, or two of them would drive the same scale and colour.
  _currencyAmountTextIncreaseDecreaseSequence.Kill();
  engine::Text& text = *currencyAmountText;
  // Equal amounts have already returned, so this is a real change: 500 to 300 takes the decrease
  // colour, 300 to 500 the increase colour.
  const engine::Color tint = current > finalAmount ? settings.textDecreaseColor : settings.textIncreaseColor;
  _currencyAmountTextIncreaseDecreaseSequence = engine::Tweens::NewSequence();
  _currencyAmountTextIncreaseDecreaseSequence.SetOwner(*this)
      .Append(
          engine::Tweens::Scale(text.transform(), settings.textScaleIncreaseAmount, settings.textAnimDurationScaleUp))
      .Join(engine::Tweens::ToColor(text, tint, settings.textAnimDurationScaleUp));
  return true;
}

// Call only after BeginTextAnimation returned true: that guarantees the text dereferenced here and
// an open sequence to append to.
void CurrencyAmountHolder::AppendSettle(const PanelWithCurrencyAmountsSettings& settings,
                                        CurrencyAnimationCompleted onAnimationCompleted) {
  engine::Text& text = *currencyAmountText;
  _currencyAmountTextIncreaseDecreaseSequence
      .Append(engine::Tweens::Scale(text.transform(), 1.0f, settings.textAnimDurationScaleDown))
      .Join(engine::Tweens::ToColor(text, _currencyAmountTextInitialColor, settings.textAnimDurationScaleDown))
      .OnComplete([this, done = std::move(onAnimationCompleted)] {
        // The callback runs before the flag is cleared, so IsAnimating() is still true inside it.
        if (done) done(holderID, false);
        _isAnimating = false;
      });
}

void CurrencyAmountHolder::AnimateNormal(int32_t finalAmount, const PanelWithCurrencyAmountsSettings& settings,
                                         CurrencyAnimationCompleted onAnimationCompleted) {
  int32_t current = 0;
  if (!BeginTextAnimation(finalAmount, settings, current)) return;
  // The number changes once the text has grown, and the interval holds it at full size before
  // AppendSettle shrinks it.
  _currencyAmountTextIncreaseDecreaseSequence
      .AppendCallback([this, finalAmount] { UpdateCurrencyAmountText(finalAmount); })
      .AppendInterval(settings.waitingDurationBeforeAmountChangeOnNormalAnim);
  AppendSettle(settings, std::move(onAnimationCompleted));
}

void CurrencyAmountHolder::AnimateCounter(int32_t finalAmount, const PanelWithCurrencyAmountsSettings& settings,
                                          CurrencyAnimationCompleted onAnimationCompleted) {
  int32_t current = 0;
  if (!BeginTextAnimation(finalAmount, settings, current)) return;
  // Copied out because the callback below runs later, when the settings reference may no longer be
  // valid.
  const float countDuration = settings.countDuration;
  _currencyAmountTextIncreaseDecreaseSequence
      .AppendCallback([this, current, finalAmount, countDuration] {
        // The count lives on its own: ending the pop does not stop a count already running.
        _countedValue = static_cast<float>(current);
        engine::Tweens::To([this] { return _countedValue; },
                           [this](float value) {
                             _countedValue = value;
                             // Saturation matters at the top of the range: 2147483647 becomes
                             // 2147483648 as a float, which no longer fits an int32_t.
                             UpdateCurrencyAmountText(engine::math::SaturatingToInt32(value));
                           },
                           static_cast<float>(finalAmount), countDuration)
            .SetOwner(*this)
            // A float cannot hold every large amount; the last number shown is the exact one.
            .OnComplete([this, finalAmount] { UpdateCurrencyAmountText(finalAmount); });
      })
      .AppendInterval(countDuration);
  // The count is a tween outside the sequence, so the interval just added, as long as the count,
  // is what delays the settle until the number has arrived.
  AppendSettle(settings, std::move(onAnimationCompleted));
}

void CurrencyAmountHolder::AnimateCurrencyImage(const PanelWithCurrencyAmountsSettings& settings) {
  if (!currencyImage) return;
  engine::Transform& image = currencyImage->transform();
  // This sequence is not stored, so ResetCurrencyAmountHolder does not kill it and IsBusy does not
  // see it. Growing and shrinking each take imageAnimationDuration, so 0.1 s makes a pulse of 0.2
  // s.
  engine::Tweens::NewSequence()
      .SetOwner(*this)
      .Append(engine::Tweens::Scale(image, settings.imageScaleIncreaseAmount, settings.imageAnimationDuration))
      .Append(engine::Tweens::Scale(image, 1.0f, settings.imageAnimationDuration));
}

void CurrencyAmountHolder::ResetCurrencyAmountHolder() {
  if (!_isInitialized) return;
  // Killed before the scale and colour are restored, or the sequence could change them again. The
  // number shown is not reset.
  _currencyAmountTextIncreaseDecreaseSequence.Kill();
  if (currencyAmountText) {
    currencyAmountText->transform().SetLocalScale(engine::Vector3(1.0f));
    currencyAmountText->SetColor(_currencyAmountTextInitialColor);
  }
  _isAnimating = false;
}

void CurrencyAmountHolder::VisitState(engine::FieldVisitor& v, CurrencyAmountHolder& c) {
  v.Field("_currencyAmountTextInitialColor", c._currencyAmountTextInitialColor);
  v.Field("_isAnimating", c._isAnimating);
  v.Field("_isInitialized", c._isInitialized);
}

namespace {
// The names and numbers here and in the next table repeat the enums in the header by hand, so a
// new member must be added in both places.
const engine::EnumRegistration<CurrencyAnimationType> kRegisterCurrencyAnimationType("CurrencyAnimationType",
                                                                                     {{"Normal", 1}, {"Counter", 2}});
const engine::EnumRegistration<CurrencyAmountHolderID> kRegisterCurrencyAmountHolderID("CurrencyAmountHolderID",
                                                                                       {{"Coin", 1}, {"Money", 2}});
const engine::ComponentRegistration<CurrencyAmountHolder> kRegisterCurrencyAmountHolder(
    "CurrencyAmountHolder",
    [](engine::FieldVisitor& v, CurrencyAmountHolder& c) {
      v.Field("holderID", c.holderID);
      v.Field("currencyAmountText", c.currencyAmountText);
      v.Field("currencyImage", c.currencyImage);
      v.Field("currencyIconTemplate", c.currencyIconTemplate);
    },
    {{"ResetCurrencyAmountHolder", &CurrencyAmountHolder::ResetCurrencyAmountHolder}},
    &CurrencyAmountHolder::VisitState);
}  // namespace

}  // namespace game
