/*
 * Keeps two records of a carrier's pile: the list of pieces now carried and a running count of
 * pieces ever collected. Searching and detaching work on the list, while slot positions and the
 * full check work on the count, so detaching a piece changes only the first. A full check can also
 * switch on a text, which a delayed call hides again.
 */
#include "auxiliary/collectable_stacker.h"

#include <string>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kMaxTextShowSeconds = 1.5f;

// Adds as unsigned because signed overflow is undefined in C++; 2147483647 plus 1 becomes
// -2147483648 here.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

void CollectableStacker::CollectCollectable(Collectable* collectable) {
  collectableList.emplace_back(collectable);
  // A carrier that never stops collecting must not overflow its count.
  _totalStackCount = WrappingAdd(_totalStackCount, 1);
}

bool CollectableStacker::IsCollectibleTypeExists(CollectableType collectableType) const {
  // A reference can be empty, for instance after a null was collected, so it is tested before its
  // type is read.
  for (const auto& piece : collectableList) {
    if (piece && piece->collectableType == collectableType) return true;
  }
  return false;
}

Collectable* CollectableStacker::DetachLastCollectableOfType(CollectableType collectableType) {
  // Walks from the newest piece to the oldest. The test happens before the decrement, so three
  // pieces visit 2, 1, 0 and an empty list visits nothing, without the unsigned index wrapping.
  for (size_t i = collectableList.size(); i-- > 0;) {
    Collectable* piece = collectableList[i].get();
    if (!piece || piece->collectableType != collectableType) continue;
    collectableList.erase(collectableList.begin() + static_cast<std::ptrdiff_t>(i));
    return piece;
  }
  return nullptr;
}

// With a step of 0.2, index 0 lies at the base and index 3 lies 0.6 up.
engine::Vector3 CollectableStacker::GetStackElementLocation(int32_t listIndex) const {
  return engine::math::kUp * distanceBetweenStackElements * static_cast<float>(listIndex);
}

engine::Vector3 CollectableStacker::GetNextStackElementLocation() const {
  return GetStackElementLocation(_totalStackCount);
}

// Not const, because asking a full pile may also show the text and move its time stamp.
bool CollectableStacker::IsStackFull() {
  const bool full = _totalStackCount == stackCapacity;
  if (full) TryShowMaxTextWithAnimation();
  return full;
}

void CollectableStacker::TryShowMaxTextWithAnimation() {
  const float now = engine::Time::time();
  // With an interval of 3, a text shown at time 10 blocks further calls until time 13.
  if (now < _lastMaxTextShownTime + maxTextShowUpInterval) return;
  // Stamped before the text is looked up, so a missing maxText warns at most once per interval
  // too.
  _lastMaxTextShownTime = now;
  engine::GameObject* text = maxText.get();
  if (!text) {
    engine::Debug::LogWarning("CollectableStacker: " + gameObject().name() + " has no maxText to show", this);
    return;
  }
  text->SetActive(true);
  // The callback runs 1.5 s later, when the text may be gone; the captured reference lets it check
  // first.
  engine::Ref<engine::GameObject> shown(text);
  engine::Tweens::DelayedCall(kMaxTextShowSeconds, [shown] {
    if (engine::GameObject* t = shown.get()) t->SetActive(false);
  }).SetOwner(*this);
}

void CollectableStacker::VisitState(engine::FieldVisitor& v, CollectableStacker& c) {
  v.Field("_totalStackCount", c._totalStackCount);
  v.Field("_lastMaxTextShownTime", c._lastMaxTextShownTime);
}

namespace {
const engine::ComponentRegistration<CollectableStacker> kRegisterCollectableStacker(
    "CollectableStacker",
    [](engine::FieldVisitor& v, CollectableStacker& c) {
      v.Field("distanceBetweenStackElements", c.distanceBetweenStackElements);
      v.Field("stackCapacity", c.stackCapacity);
      v.Field("stackParent", c.stackParent);
      v.Field("detachCollectibleInterval", c.detachCollectibleInterval);
      v.Field("takeMetalInterval", c.takeMetalInterval);
      v.Field("collectableList", c.collectableList, engine::Range{0, 100000});
      v.Field("maxTextShowUpInterval", c.maxTextShowUpInterval);
      v.Field("maxText", c.maxText);
    },
    {{"TryShowMaxTextWithAnimation", &CollectableStacker::TryShowMaxTextWithAnimation},
     {"CollectCollectable", &CollectableStacker::CollectCollectable},
     {"IsStackFull", &CollectableStacker::IsStackFull}},
    &CollectableStacker::VisitState);
}  // namespace

}  // namespace game
