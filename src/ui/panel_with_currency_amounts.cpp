/*
 * Animates the currency displays of a panel, either directly on a display or by a flight of icons
 * that ends at it. CreateFlyingCurrencies scatters icons around a start point; as each finishes
 * that move, OnFirstMoveDone sends it to the display, and OnIconArrived pulses the image and
 * changes the number. The icons of a holder's latest flight are kept in a list under its id, and
 * positions in that list decide which arrival starts the count and which ends the flight. The
 * holder's animating flag turns away new requests meanwhile.
 */
#include "ui/panel_with_currency_amounts.h"

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

// ResetPanel is virtual, so a derived panel's own reset runs here too.
void PanelWithCurrencyAmounts::OnEnable() { ResetPanel(); }

const PanelWithCurrencyAmountsSettings& PanelWithCurrencyAmounts::Settings() {
  // The defaults are stored in panelSettings, so the warning comes once and later calls return the
  // same object. The returned reference is good for as long as panelSettings keeps that object.
  if (!panelSettings) {
    engine::Debug::LogWarning(
        "PanelWithCurrencyAmounts: no panel settings on " + gameObject().name() + ", using the defaults", this);
    panelSettings = std::make_shared<PanelWithCurrencyAmountsSettings>();
  }
  return *panelSettings;
}

CurrencyAmountHolder* PanelWithCurrencyAmounts::GetCurrencyAmountHolder(CurrencyAmountHolderID holderID) const {
  // Empty entries are skipped. The pointer returned does not pass ownership, and it is null when
  // no holder has the id, which the callers here check.
  for (const auto& holder : currencyAmountHolders)
    if (holder && holder->holderID == holderID) return holder.get();
  return nullptr;
}

void PanelWithCurrencyAmounts::AnimateCurrencyAmountText(CurrencyAmountHolderID holderID,
                                                         CurrencyAnimationType animType, int32_t finalAmount,
                                                         CurrencyAnimationCompleted onAnimationCompleted) {
  CurrencyAmountHolder* holder = GetCurrencyAmountHolder(holderID);
  // An unknown or busy holder drops the request: nothing is queued and the callback is not called.
  if (!holder || holder->IsAnimating()) return;
  if (animType == CurrencyAnimationType::Normal)
    holder->AnimateNormal(finalAmount, Settings(), std::move(onAnimationCompleted));
  else
    holder->AnimateCounter(finalAmount, Settings(), std::move(onAnimationCompleted));
}

void PanelWithCurrencyAmounts::CreateFlyingCurrencies(CurrencyAmountHolderID holderID, CurrencyAnimationType animType,
                                                      int32_t createdCurrencyAmount, int32_t finalAmount,
                                                      engine::RectTransform* initialTransformForFlyingCurrencies,
                                                      CurrencyAnimationCompleted onAnimationCompleted) {
  CurrencyAmountHolder* holder = GetCurrencyAmountHolder(holderID);
  // The busy check comes before the list is touched, so a refused request leaves the icons of the
  // running flight alone.
  if (!holder || holder->IsAnimating()) return;
  // Indexing the map makes an empty list on a holder's first flight. The reference stays valid
  // while other ids are added, as std::map does not move its elements.
  std::vector<engine::Ref<engine::GameObject>>& icons = _createdFlyingCurrencies[holderID];
  // The holder can be free while icons of its last flight are still moving, because the end of a
  // flight goes by list position and not by the last landing. Those stragglers are destroyed
  // before the list is reused.
  for (const auto& icon : icons)
    if (icon) holder->DestroyCurrencyIcon(icon.get());
  icons.clear();
  // A count below 1 still clears the leftovers above, but starts nothing and does not call the
  // callback.
  if (createdCurrencyAmount < 1) return;
  if (!initialTransformForFlyingCurrencies) {
    engine::Debug::LogWarning(
        "PanelWithCurrencyAmounts: no start point for the flying currencies on " + gameObject().name(), this);
    return;
  }
  const PanelWithCurrencyAmountsSettings& settings = Settings();
  // The flag goes up only after the checks above have passed; raised earlier, their returns would
  // leave the holder marked busy with no icon to release it.
  holder->SetIsAnimating(true);
  engine::Transform& start = initialTransformForFlyingCurrencies->transform();
  // The tween callbacks run later, so they hold a Ref they can test instead of the raw pointer.
  const engine::Ref<CurrencyAmountHolder> holderRef(holder);
  for (int32_t i = 0; i < createdCurrencyAmount; ++i) {
    // The offset lies within randomPositionRadius of the start: at the default 250, a sample of
    // (0.4, -0.2) gives (100, -50).
    const engine::Vector2 around = engine::Random::insideUnitCircle() * settings.randomPositionRadius;
    engine::GameObject* icon = holder->MakeCurrencyIcon();
    // A failed icon takes no place in the list. If 15 are asked for and 3 fail, the list has 12,
    // and the icon at index 11 ends the flight.
    if (!icon) continue;
    icon->transform().SetParent(&start, false);
    icon->transform().SetLocalScale(engine::Vector3(1.0f));
    // Scale and position are set after parenting because they are relative to the parent; zero
    // puts the icon exactly on the start point, and the offset is measured from there.
    icon->transform().SetLocalPosition(engine::Vector3(0.0f));
    const engine::Ref<engine::GameObject> iconRef(icon);
    // With the default settings an icon waits 0.01 to 0.15 seconds, moves for 0.7, waits 0.01 to
    // 0.15 again and flies for 0.6, so it lands 1.32 to 1.6 seconds after launch. The random waits
    // mean that icons need not land in list order. Each callback takes its own copy of
    // onAnimationCompleted, since moving it would leave nothing for the icons after the first.
    engine::Tweens::LocalMove(icon->transform(), engine::Vector3(around.x, around.y, 0.0f),
                              settings.randomPositionMoveDuration)
        .SetDelay(
            engine::Random::Range(settings.randomPositionMoveDelayRange.x, settings.randomPositionMoveDelayRange.y))
        .SetEase(settings.movingEase)
        .SetOwner(*this)
        .OnComplete([this, holderRef, iconRef, animType, finalAmount, done = onAnimationCompleted] {
          OnFirstMoveDone(holderRef, iconRef, animType, finalAmount, done);
        });
    icons.push_back(iconRef);
  }
  // Without a single icon nothing would ever arrive to free the holder again.
  if (icons.empty()) holder->SetIsAnimating(false);
}

void PanelWithCurrencyAmounts::OnFirstMoveDone(engine::Ref<CurrencyAmountHolder> holder,
                                               engine::Ref<engine::GameObject> icon, CurrencyAnimationType animType,
                                               int32_t finalAmount, CurrencyAnimationCompleted done) {
  // Either may have gone while the icon was moving, and the second leg needs both.
  if (!holder || !icon) return;
  const PanelWithCurrencyAmountsSettings& settings = Settings();
  engine::Transform& t = icon->transform();
  t.SetParent(&holder->transform(), true);
  t.SetLocalScale(engine::Vector3(1.0f));
  // The target is read once, in world space, when the second leg begins; a display that moves
  // afterwards is not followed. Without a currency image the icon aims at the holder itself.
  const engine::Vector3 target =
      holder->CurrencyImage() ? holder->CurrencyImage()->transform().position() : holder->transform().position();
  // Join runs the scaling alongside the move, and both last equally long, so the icon reaches its
  // arrival scale as it reaches the target.
  engine::Tweens::NewSequence()
      .SetOwner(*this)
      .Append(engine::Tweens::Move(t, target, settings.currencyImagePositionMoveDuration))
      .Join(
          engine::Tweens::Scale(t, settings.flyingCurrencyImageReachScale, settings.currencyImagePositionMoveDuration))
      .SetDelay(engine::Random::Range(settings.currencyImagePositionMoveDelayRange.x,
                                      settings.currencyImagePositionMoveDelayRange.y))
      .SetEase(settings.movingEase)
      .OnComplete([this, holder, icon, animType, finalAmount, done = std::move(done)] {
        OnIconArrived(holder, icon, animType, finalAmount, done);
      });
}

void PanelWithCurrencyAmounts::OnIconArrived(engine::Ref<CurrencyAmountHolder> holder,
                                             engine::Ref<engine::GameObject> icon, CurrencyAnimationType animType,
                                             int32_t finalAmount, const CurrencyAnimationCompleted& done) {
  if (!holder || !icon) return;
  const std::vector<engine::Ref<engine::GameObject>>& icons = _createdFlyingCurrencies[holder->holderID];
  // The list size stands for "not found", since it is one past the last valid index.
  size_t index = icons.size();
  for (size_t i = 0; i < icons.size(); ++i)
    if (icons[i].get() == icon.get()) index = i;
  if (index == icons.size()) {
    // A newer flight has already taken this holder's list; this icon no longer counts.
    engine::Debug::LogWarning("PanelWithCurrencyAmounts: icon " + icon->name() + " of an earlier flight arrived at " +
                                  holder->gameObject().name(),
                              this);
    holder->DestroyCurrencyIcon(icon.get());
    return;
  }
  const PanelWithCurrencyAmountsSettings& settings = Settings();
  holder->AnimateCurrencyImage(settings);
  // A counter starts with the first icon in the list, so the number runs while others are still
  // landing. It gets no callback, because the flight reports its own completion below.
  if (animType == CurrencyAnimationType::Counter && index == 0) holder->AnimateCounter(finalAmount, settings);
  // This is the icon created last, which need not be the last to land. With 15 icons, index 14
  // ends the flight. Normal changes the number here, once for the whole flight.
  if (index + 1 >= icons.size()) {
    if (animType == CurrencyAnimationType::Normal) holder->AnimateNormal(finalAmount, settings);
    engine::Debug::Log("Fly Completed!", this);
    // The true tells the callback that a flight has ended. The flag is lowered after the callback
    // returns, so the callback should not count on the holder having been released.
    if (done) done(holder->holderID, true);
    holder->SetIsAnimating(false);
  }
  // Destroyed last, as the search above and the log of a late arrival still need the icon.
  holder->DestroyCurrencyIcon(icon.get());
}

bool PanelWithCurrencyAmounts::HasIconsInFlight(CurrencyAmountHolderID holderID) const {
  // Uses find rather than indexing, which would insert a list and is not possible in a const
  // method.
  const auto found = _createdFlyingCurrencies.find(holderID);
  if (found == _createdFlyingCurrencies.end()) return false;
  // Landed icons stay in the list, so this relies on their Refs testing empty once the objects are
  // destroyed.
  for (const auto& icon : found->second)
    if (icon) return true;
  return false;
}

void PanelWithCurrencyAmounts::SetCurrencyAmountText(CurrencyAmountHolderID holderID, int32_t currentCurrencyAmount) {
  if (CurrencyAmountHolder* holder = GetCurrencyAmountHolder(holderID))
    holder->UpdateCurrencyAmountText(currentCurrencyAmount);
}

void PanelWithCurrencyAmounts::SetCurrencyAmountHolderActive(CurrencyAmountHolderID holderID, bool active) {
  if (CurrencyAmountHolder* holder = GetCurrencyAmountHolder(holderID)) holder->gameObject().SetActive(active);
}

void PanelWithCurrencyAmounts::ResetPanel() {
  // Resets the displays only; the icon lists are left as they are.
  for (const auto& holder : currencyAmountHolders)
    if (holder) holder->ResetCurrencyAmountHolder();
}

void PanelWithCurrencyAmounts::AnimateCurrencyAmountText_Test() {
  AnimateCurrencyAmountText(currencyAmountHolderIDTest, animationTypeTest, finalAmountTest,
                            [this](CurrencyAmountHolderID id, bool flying) { AnimationCompleted_Test(id, flying); });
}

void PanelWithCurrencyAmounts::CreateFlyingCurrencies() {
  if (!initialRectForFlyingCurrenciesTest) return;
  CreateFlyingCurrencies(currencyAmountHolderIDTest, animationTypeTest, finalAmountTest, 15,
                         initialRectForFlyingCurrenciesTest.get(),
                         [this](CurrencyAmountHolderID id, bool flying) { AnimationCompleted_Test(id, flying); });
}

void PanelWithCurrencyAmounts::AnimationCompleted_Test(CurrencyAmountHolderID holderID, bool isFlyingCurrencyAnim) {
  engine::Debug::Log(std::string("Currency Holder Animation Completed => ") + ToString(holderID) +
                         (isFlyingCurrencyAnim ? "True" : "False"),
                     this);
}

namespace {
// The strings are the names the serializer sees, so renaming one here affects data saved under the
// old name.
const engine::RecordRegistration<PanelWithCurrencyAmountsSettings> kRegisterPanelWithCurrencyAmountsSettings(
    "PanelWithCurrencyAmountsSettings", [](engine::FieldVisitor& v, PanelWithCurrencyAmountsSettings& s) {
      v.Field("textScaleIncreaseAmount", s.textScaleIncreaseAmount);
      v.Field("textAnimDurationScaleUp", s.textAnimDurationScaleUp);
      v.Field("textAnimDurationScaleDown", s.textAnimDurationScaleDown);
      v.Field("textIncreaseColor", s.textIncreaseColor);
      v.Field("textDecreaseColor", s.textDecreaseColor);
      v.Field("countDuration", s.countDuration);
      v.Field("imageScaleIncreaseAmount", s.imageScaleIncreaseAmount);
      v.Field("imageAnimationDuration", s.imageAnimationDuration);
      v.Field("waitingDurationBeforeAmountChangeOnNormalAnim", s.waitingDurationBeforeAmountChangeOnNormalAnim);
      v.Field("flyingCurrencyAmountToBeCreated", s.flyingCurrencyAmountToBeCreated);
      v.Field("randomPositionRadius", s.randomPositionRadius);
      v.Field("randomPositionMoveDuration", s.randomPositionMoveDuration);
      v.Field("randomPositionMoveDelayRange", s.randomPositionMoveDelayRange);
      v.Field("currencyImagePositionMoveDuration", s.currencyImagePositionMoveDuration);
      v.Field("currencyImagePositionMoveDelayRange", s.currencyImagePositionMoveDelayRange);
      v.Field("flyingCurrencyImageReachScale", s.flyingCurrencyImageReachScale);
      v.Field("movingEase", s.movingEase);
    });
// The panel's base fields come first. CreateFlyingCurrencies has two overloads, and the cast picks
// the one without arguments for the callable list.
const engine::ComponentRegistration<PanelWithCurrencyAmounts> kRegisterPanelWithCurrencyAmounts(
    "PanelWithCurrencyAmounts",
    [](engine::FieldVisitor& v, PanelWithCurrencyAmounts& c) {
      engine::VisitBaseFields<Panel>(v, c);
      v.Field("currencyAmountHolders", c.currencyAmountHolders);
      v.Field("panelSettings", c.panelSettings);
      v.Field("currencyAmountHolderIDTest", c.currencyAmountHolderIDTest);
      v.Field("animationTypeTest", c.animationTypeTest);
      v.Field("finalAmountTest", c.finalAmountTest);
      v.Field("initialRectForFlyingCurrenciesTest", c.initialRectForFlyingCurrenciesTest);
    },
    {{"AnimateCurrencyAmountText_Test", &PanelWithCurrencyAmounts::AnimateCurrencyAmountText_Test},
     {"CreateFlyingCurrencies",
      static_cast<void (PanelWithCurrencyAmounts::*)()>(&PanelWithCurrencyAmounts::CreateFlyingCurrencies)},
     {"ResetPanel", &PanelWithCurrencyAmounts::ResetPanel}});
}  // namespace

}  // namespace game
