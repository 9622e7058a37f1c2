// Tween: the handle operations. Each one works on the tween's slot while the
// tween is alive and does nothing once it has ended.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_slot.h"

namespace engine {

namespace tweening {
// Resolve also takes the tween out of the manager's lane and copies its position back into the
// slot, so even a getter reads current time and a setter's change is seen by the next step. The
// result is null without an engine, for generation 0, and for a slot that has ended or been
// reused.
Slot* LiveSlot(const Tween& handle) {
  TweenManager* m = TweenManager::Current();
  return m ? m->Resolve(handle) : nullptr;
}
}  // namespace tweening

using tweening::LiveSlot;
using tweening::SanitizeDuration;
using tweening::Slot;

namespace {
// The manager of a live slot's tween; only called once LiveSlot found one.
TweenManager& Manager() { return *TweenManager::Current(); }
}  // namespace

bool Tween::IsActive() const { return LiveSlot(*this) != nullptr; }

bool Tween::IsPlaying() const {
  const Slot* s = LiveSlot(*this);
  return s && !s->paused;
}

float Tween::Duration() const {
  const Slot* s = LiveSlot(*this);
  // Until Startup calls ResolveSpeed, duration still holds the speed: 10 units at speed 5 read as
  // 0 here and as 2 seconds once started.
  if (!s || (s->speedBased && !s->speedResolved)) return 0.0f;
  return s->duration;
}

float Tween::Elapsed() const {
  const Slot* s = LiveSlot(*this);
  return s ? static_cast<float>(s->position) : 0.0f;
}

int Tween::CompletedLoops() const {
  const Slot* s = LiveSlot(*this);
  return s ? s->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
  if (Slot* s = LiveSlot(*this)) {
    s->ease = ease == Ease::Unset ? Manager().defaultEase() : ease;
    s->overshoot = overshoot;
    s->useCurve = false;
    // The frame's short path for plainFloat slots evaluates the ease without curve or overshoot,
    // so the refresh follows the three writes above.
    s->RefreshPlainFloat();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (Slot* s = LiveSlot(*this)) {
    // The curve is stored before useCurve is set because Eased reads it from the slot's Extra
    // without a null check; ExtraOf attaches one if needed.
    Manager().ExtraOf(*s).curve = curve;
    s->useCurve = true;
    s->RefreshPlainFloat();
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (Slot* s = LiveSlot(*this)) {
    if (s->parent >= 0 || s->started) {
      Debug::LogWarning("Tween: the delay of a tween that has started or sits in a sequence stays as it is");
    } else {
      s->delay = SanitizeDuration(seconds, "a delay");
      // The wait begins again in full: with 1.5 of 2 seconds gone, SetDelay(2) waits another 2.
      s->delayLeft = s->delay;
    }
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Slot* s = LiveSlot(*this)) {
    if (s->parent >= 0) {
      Debug::LogWarning("Tween: the loops of a tween in a sequence are set before it joins");
      return *this;
    }
    if (loops == 0 || loops < -1) {
      Debug::LogWarning("Tween: loops must be at least 1, or -1 for ever, not " + std::to_string(loops) + "; using 1");
      loops = 1;
    }
    // A running tween may be changed: Advance tests completedLoops + 1 >= loops, so with 3 loops
    // done a new count of 2 ends it after the current one.
    s->loops = loops;
    s->loopType = type;
    s->RefreshPlainFloat();
  }
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (Slot* s = LiveSlot(*this)) s->unscaled = ignore;
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  if (Slot* s = LiveSlot(*this)) {
    // Startup turns the speed into a duration only once, so a later switch would have no effect.
    if (s->started || s->parent >= 0) {
      Debug::LogWarning("Tween: speed-based timing is chosen before the tween starts");
    } else {
      s->speedBased = speedBased;
    }
  }
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (Slot* s = LiveSlot(*this)) {
    // The other kinds read and write through their target, mostly cast to Transform, so another
    // object there would break them. For these four it only limits the tween's life and lets
    // TweenManager::Kill find it.
    if (s->kind == TweenKind::Float || s->kind == TweenKind::Vector || s->kind == TweenKind::Callback ||
        s->kind == TweenKind::Sequence) {
      s->target = const_cast<Object*>(&target);
      s->hasTarget = true;
      s->RefreshPlainFloat();
    } else {
      Debug::LogWarning("Tween: this tween is tied to what it animates; its target stays", &target);
    }
  }
  return *this;
}

Tween& Tween::SetOwner(const Component& owner) {
  // SetOwnerOf also enters the tween in the owner's list, which EndOrphans walks once the owner is
  // gone.
  if (LiveSlot(*this)) Manager().SetOwnerOf(_index, const_cast<Component*>(&owner));
  return *this;
}

Tween& Tween::SetNoOwner() {
  if (LiveSlot(*this)) Manager().SetOwnerOf(_index, nullptr);
  return *this;
}

Tween& Tween::SetLookAt(float lookAhead) {
  if (Slot* s = LiveSlot(*this)) {
    if (s->kind != TweenKind::Path) {
      Debug::LogWarning("Tween: only path tweens look along their way");
    } else {
      // NaN is caught first because std::clamp would hand it back; 1.5 becomes 1.
      Manager().ExtraOf(*s).lookAhead = std::isnan(lookAhead) ? 0.0f : std::clamp(lookAhead, 0.0f, 1.0f);
    }
  }
  return *this;
}

Tween& Tween::From(float value) { return SetStartRaw(Vector4(value, 0.0f, 0.0f, 0.0f)); }
Tween& Tween::From(const Vector2& value) { return SetStartRaw(Vector4(value, 0.0f, 0.0f)); }
Tween& Tween::From(const Vector3& value) { return SetStartRaw(Vector4(value, 0.0f)); }
Tween& Tween::From(const Color& value) { return SetStartRaw(Vector4(value.r, value.g, value.b, value.a)); }
// Slots keep a rotation as (x, y, z, w).
Tween& Tween::From(const Quaternion& value) { return SetStartRaw(Vector4(value.x, value.y, value.z, value.w)); }

Tween& Tween::SetStartRaw(const Vector4& value) {
  if (Slot* s = LiveSlot(*this)) {
    // Startup has already copied the start into floatFrom and may have built a path or a duration
    // from it.
    if (s->started) {
      Debug::LogWarning("Tween: the start value of a tween that has started stays as it is");
    } else {
      s->from = value;
      s->hasFrom = true;
    }
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
  if (Slot* s = LiveSlot(*this)) {
    // The flag is taken before the move, which leaves action unspecified. An empty action removes
    // the callback.
    s->hasOnUpdate = static_cast<bool>(action);
    s->onUpdate = std::move(action);
    s->RefreshPlainFloat();
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  if (Slot* s = LiveSlot(*this)) s->onComplete = std::move(action);
  return *this;
}

void Tween::Kill(bool complete) {
  Slot* s = LiveSlot(*this);
  if (!s) return;
  if (s->parent >= 0) {
    Debug::LogWarning("Tween: a tween in a sequence ends with its sequence; kill the sequence");
    return;
  }
  Manager().End(_index, complete);
}

// A yoyo of 2 loops completes with completedLoops at 1, so ApplyAt runs backwards to progress 0
// and lands on the start.
void Tween::Complete() { Kill(true); }

void Tween::Pause() {
  // Lane steps do not test paused; LiveSlot having taken the tween out is what makes this hold. A
  // remaining delay stops counting too.
  if (Slot* s = LiveSlot(*this)) s->paused = true;
}

void Tween::Play() {
  if (Slot* s = LiveSlot(*this)) s->paused = false;
}

}  // namespace engine
