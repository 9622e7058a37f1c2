// Sequence: building a timeline of tweens and callbacks, and playing it: the
// manager moves a sequence's nested tweens to the timeline's position.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_slot.h"

namespace engine {

using tweening::kTimeEpsilon;
using tweening::SanitizeDuration;
using tweening::SequenceItem;

// ---------------------------------------------------------------------------
// Playing the timeline

double TweenManager::ChildSpan(Slot& c) {
  const int loops = std::max(c.loops, 1);
  return static_cast<double>(c.delay) + static_cast<double>(c.duration) * loops;
}

void TweenManager::SequenceGoto(uint32_t index, double position) {
  Slot& s = SlotAt(index);
  const uint32_t generation = s.generation;
  Extra& e = *s.extra;
  const double pos = std::clamp(position, 0.0, static_cast<double>(s.duration));
  const bool forward = pos >= e.applied;
  e.applied = pos;
  const size_t count = e.items.size();
  for (size_t n = 0; n < count; ++n) {
    // Going back, later tweens rewind first so that earlier ones have the last word.
    SequenceItem& item = e.items[forward ? n : count - 1 - n];
    if (item.generation == 0) {
      if (forward && !item.done && item.start <= pos + kTimeEpsilon) {
        item.done = true;
        if (item.callback) Invoke(s, item.callback);
        if (s.generation != generation) return;
      }
      continue;
    }
    Slot& child = SlotAt(item.slot);
    if (child.generation != item.generation) continue;
    // A nested tween's delay is part of its place on the timeline: it reads
    // its start value only once the delay is over, as it would on its own.
    if (!child.started && pos < item.start + child.delay) continue;
    // One that takes no time is at its end as soon as it is applied, so it
    // waits for its place on the timeline in every loop, not just the first.
    if (pos < item.start && ChildSpan(child) <= 0.0) continue;
    ChildGoto(item.slot, std::clamp(pos - item.start, 0.0, ChildSpan(child)));
    if (s.generation != generation) return;
  }
}

void TweenManager::SequenceRewind(uint32_t index) {
  Slot& s = SlotAt(index);
  Extra& e = *s.extra;
  e.applied = 0.0;
  for (size_t n = e.items.size(); n-- > 0;) {
    SequenceItem& item = e.items[n];
    if (item.generation == 0) continue;
    Slot& child = SlotAt(item.slot);
    if (child.generation != item.generation || !child.started) continue;
    if (ChildSpan(child) <= 0.0) {
      // Taking no time, it sits at its end from the moment it starts; forget
      // that it was applied so that the timeline plays it again when it gets there.
      child.childTime = -1.0;
      continue;
    }
    const uint32_t generation = s.generation;
    ChildGoto(item.slot, 0.0);
    if (s.generation != generation) return;
  }
}

void TweenManager::SequenceResetMarks(uint32_t index) {
  Extra& e = *SlotAt(index).extra;
  for (SequenceItem& item : e.items) {
    item.done = false;
    if (item.generation != 0) {
      Slot& child = SlotAt(item.slot);
      if (child.generation != item.generation) continue;
      child.completeFired = false;
      // A nested sequence's callbacks belong to this loop as much as ours do.
      if (child.kind == TweenKind::Sequence) SequenceResetMarks(item.slot);
    }
  }
}

void TweenManager::ChildGoto(uint32_t index, double local) {
  Slot& c = SlotAt(index);
  const uint32_t generation = c.generation;
  const double span = ChildSpan(c);
  if (local >= span - kTimeEpsilon) local = span;
  // Within its delay it holds still, leaving the value to the tweens before it.
  else if (local < c.delay)
    local = 0.0;
  // Where it was applied last (a part that is over stays at its end): nothing
  // of it is ahead of the timeline, so not even its target matters now.
  if (local == c.childTime) return;
  // A nested tween whose target is gone ends its whole sequence, silently, as
  // if the sequence itself had lost its target: a timeline built around an
  // object (an icon's flight) must not go on to its callbacks without it.
  if (TargetGone(c)) {
    uint32_t root = index;
    while (SlotAt(root).parent >= 0) root = static_cast<uint32_t>(SlotAt(root).parent);
    MarkDead(root);
    return;
  }
  if (!c.started && !Startup(c)) return;
  c.childTime = local;
  const double l = std::max(local - c.delay, 0.0);
  const int loops = std::max(c.loops, 1);
  float progress = 1.0f;
  int loop = loops - 1;
  if (c.duration > 0.0f) {
    const double d = c.duration;
    const int whole = static_cast<int>(std::floor((l + kTimeEpsilon) / d));
    if (whole < loops) {
      loop = whole;
      progress = static_cast<float>(std::clamp((l - whole * d) / d, 0.0, 1.0));
    }
  }
  if (c.kind == TweenKind::Sequence) {
    // Each loop of a nested sequence that ends here closes as the loop of a
    // sequence on its own does: its callbacks fire, and a restart rewinds it.
    while (c.completedLoops < loop) {
      ApplyAt(index, 1.0f);
      if (c.generation != generation) return;
      SequenceResetMarks(index);
      if (c.loopType == LoopType::Restart) SequenceRewind(index);
      if (c.generation != generation) return;
      ++c.completedLoops;
    }
  }
  c.completedLoops = loop;
  c.position = progress * static_cast<double>(c.duration);
  ApplyAt(index, progress);
  if (c.generation != generation) return;
  if (c.hasOnUpdate) {
    Invoke(c, c.onUpdate);
    if (c.generation != generation) return;
  }
  if (local >= span) {
    if (!c.completeFired) {
      c.completeFired = true;
      if (c.onComplete) Invoke(c, c.onComplete);
    }
  } else {
    c.completeFired = false;
  }
}

// ---------------------------------------------------------------------------
// Building

TweenManager::Slot* TweenManager::EditableSequence(const Sequence& sequence) {
  Slot* s = Resolve(sequence);
  if (!s) return nullptr;
  if (s->started) {
    Debug::LogWarning("Tween: a sequence cannot be changed once it has started");
    return nullptr;
  }
  if (s->parent >= 0) {
    // Its place in the outer timeline was measured when it joined.
    Debug::LogWarning("Tween: a sequence cannot be changed once it sits in another sequence");
    return nullptr;
  }
  return s;
}

void TweenManager::AddToSequence(const Sequence& sequence, const Tween& tween, Placement where, double time) {
  Slot* s = EditableSequence(sequence);
  if (!s) return;
  Slot* c = Resolve(tween);
  if (!c) {
    Debug::LogWarning("Tween: cannot add a tween that is not active to a sequence");
    return;
  }
  if (c == s || c->parent >= 0 || c->started) {
    Debug::LogWarning("Tween: a tween can join one sequence, before it has started, and not itself");
    return;
  }
  if (c->loops < 0) {
    Debug::LogWarning("Tween: a tween looping forever cannot be nested; it plays one loop in the sequence");
    c->loops = 1;
  }
  if (c->speedBased && !c->speedResolved) {
    // The timeline needs its length now, so the distance is measured from where
    // the target is at this moment.
    if (TargetGone(*c)) return;
    ResolveSpeed(*c);
  }
  Extra& e = *s->extra;
  double start = 0.0;
  switch (where) {
    case Placement::Append: start = s->duration; break;
    case Placement::Join: start = e.lastStart; break;
    case Placement::Insert: start = std::max(time, 0.0); break;
  }
  c->parent = static_cast<int32_t>(sequence._index);
  c->nested = true;
  _activeDirty = true;
  SequenceItem item;
  item.slot = tween._index;
  item.generation = tween._generation;
  item.start = start;
  e.items.push_back(std::move(item));
  e.lastStart = start;
  s->duration = static_cast<float>(std::max(static_cast<double>(s->duration), start + ChildSpan(*c)));
}

void TweenManager::AddCallbackToSequence(const Sequence& sequence, std::function<void()> action, bool atEnd,
                                         double time) {
  Slot* s = EditableSequence(sequence);
  if (!s) return;
  Extra& e = *s->extra;
  SequenceItem item;
  item.start = atEnd ? s->duration : std::max(time, 0.0);
  item.callback = std::move(action);
  e.lastStart = item.start;
  e.items.push_back(std::move(item));
  s->duration = static_cast<float>(std::max(static_cast<double>(s->duration), e.items.back().start));
}

void TweenManager::AddInterval(const Sequence& sequence, double seconds) {
  Slot* s = EditableSequence(sequence);
  if (!s) return;
  const float wait = SanitizeDuration(static_cast<float>(seconds), "an interval");
  s->extra->lastStart = s->duration;
  s->duration += wait;
}

// ---------------------------------------------------------------------------
// Handles

Sequence& Sequence::Append(const Tween& tween) {
  if (TweenManager* m = TweenManager::Current()) m->AddToSequence(*this, tween, TweenManager::Placement::Append, 0);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (TweenManager* m = TweenManager::Current()) m->AddToSequence(*this, tween, TweenManager::Placement::Join, 0);
  return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
  if (TweenManager* m = TweenManager::Current()) m->AddToSequence(*this, tween, TweenManager::Placement::Insert, time);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = TweenManager::Current()) m->AddInterval(*this, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
  if (TweenManager* m = TweenManager::Current()) m->AddCallbackToSequence(*this, std::move(action), true, 0.0);
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> action) {
  if (TweenManager* m = TweenManager::Current()) m->AddCallbackToSequence(*this, std::move(action), false, time);
  return *this;
}

Sequence& Sequence::SetEase(Ease ease, float overshoot) {
  Tween::SetEase(ease, overshoot);
  return *this;
}
Sequence& Sequence::SetEase(const AnimationCurve& curve) {
  Tween::SetEase(curve);
  return *this;
}
Sequence& Sequence::SetDelay(float seconds) {
  Tween::SetDelay(seconds);
  return *this;
}
Sequence& Sequence::SetLoops(int loops, LoopType type) {
  Tween::SetLoops(loops, type);
  return *this;
}
Sequence& Sequence::SetIgnoreTimeScale(bool ignore) {
  Tween::SetIgnoreTimeScale(ignore);
  return *this;
}
Sequence& Sequence::SetTarget(const Object& target) {
  Tween::SetTarget(target);
  return *this;
}
Sequence& Sequence::SetOwner(const Component& owner) {
  Tween::SetOwner(owner);
  return *this;
}
Sequence& Sequence::SetNoOwner() {
  Tween::SetNoOwner();
  return *this;
}
Sequence& Sequence::OnUpdate(std::function<void()> action) {
  Tween::OnUpdate(std::move(action));
  return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> action) {
  Tween::OnComplete(std::move(action));
  return *this;
}

}  // namespace engine
