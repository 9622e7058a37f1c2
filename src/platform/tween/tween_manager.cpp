#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>

#include "platform/log.h"
#include "platform/transform.h"
#include "platform/tween/tween_slot.h"

namespace engine {

using tweening::kTimeEpsilon;
using tweening::SanitizeDuration;
using tweening::SequenceItem;
using tweening::SlotState;

namespace {

const SystemRegistration<TweenManager> kRegisterTweens(200);

// Generations are unique in the process, so a handle kept from an earlier
// engine (tests make one per case) can never name a tween of a later one.
uint32_t g_lastGeneration = 0;
uint32_t NextGeneration() {
  if (++g_lastGeneration == 0) ++g_lastGeneration;
  return g_lastGeneration;
}

// How many running tweens ahead the frame asks for a slot's cache line.
constexpr size_t kPrefetchAhead = 16;

inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

Vector4 Mix(const Vector4& a, const Vector4& b, float t) {
  // a*(1-t) + b*t lands exactly on both ends, which a + (b-a)*t does not.
  return a * (1.0f - t) + b * t;
}

Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
Vector4 FromVec3(const Vector3& v) { return Vector4(v, 0.0f); }

// Slerp that also runs past its ends (Back and Elastic eases overshoot); the
// caller has already turned `b` to the near side of `a`.
Quaternion SlerpNear(const Quaternion& a, const Quaternion& b, float t) {
  const float c = glm::dot(a, b);
  if (c > 0.9995f)
    return glm::normalize(
        Quaternion(a.w * (1 - t) + b.w * t, a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t));
  const float theta = std::acos(std::min(c, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

}  // namespace

float tweening::SanitizeDuration(float duration, const char* what) {
  if (!(duration >= 0.0f) || std::isinf(duration)) {
    Debug::LogWarning(std::string("Tween: ") + what + " must be a finite number of zero or more, not " +
                      std::to_string(duration) + "; using 0");
    return 0.0f;
  }
  return duration;
}

// ---------------------------------------------------------------------------
// Setup

TweenManager::Slot& TweenManager::SlotAt(uint32_t index) {
  return _chunks[index >> kChunkShift][index & (kChunkSize - 1)];
}

TweenManager::TweenManager() { SetCapacity(_tweenCapacity, _sequenceCapacity); }

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Current() {
  if (!Engine::Exists()) return nullptr;
  return &Engine::Get().System<TweenManager>();
}

void TweenManager::SetCapacity(int tweens, int sequences) {
  if (tweens < 0 || sequences < 0) {
    Debug::LogWarning("Tween capacity cannot be negative (" + std::to_string(tweens) + " tweens, " +
                      std::to_string(sequences) + " sequences); keeping " + std::to_string(_tweenCapacity) + " and " +
                      std::to_string(_sequenceCapacity));
    return;
  }
  _tweenCapacity = tweens;
  _sequenceCapacity = sequences;
  const size_t total = static_cast<size_t>(tweens) + static_cast<size_t>(sequences);
  EnsureSlots(total);
  _active.reserve(total);
  _lane.reserve(total);
  _dead.reserve(total);
  while (_spareExtras.size() < static_cast<size_t>(sequences)) _spareExtras.push_back(std::make_unique<Extra>());
}

void TweenManager::SetDefaultEase(Ease ease) { _defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }

void TweenManager::EnsureSlots(size_t count) {
  while (_chunks.size() * kChunkSize < count) Grow();
}

void TweenManager::Grow() {
  const uint32_t base = static_cast<uint32_t>(_chunks.size() * kChunkSize);
  _chunks.push_back(std::make_unique<Slot[]>(kChunkSize));
  _free.reserve(_free.size() + kChunkSize);
  // Lowest index at the back, so slots fill up in order.
  for (uint32_t i = kChunkSize; i-- > 0;) _free.push_back(base + i);
}

void TweenManager::NoteCreated(TweenKind kind) {
  if (kind == TweenKind::Sequence) {
    ++_liveSequences;
    if (_liveSequences > _sequenceCapacity) {
      if (!_loggedSequenceGrowth) {
        _loggedSequenceGrowth = true;
        Debug::LogWarning("Tween capacity exceeded: " + std::to_string(_liveSequences) +
                          " sequences running, capacity " + std::to_string(_sequenceCapacity) + "; growing");
      }
      _sequenceCapacity = std::max(_sequenceCapacity * 2, _liveSequences);
    }
  } else {
    ++_liveTweens;
    if (_liveTweens > _tweenCapacity) {
      if (!_loggedTweenGrowth) {
        _loggedTweenGrowth = true;
        Debug::LogWarning("Tween capacity exceeded: " + std::to_string(_liveTweens) + " tweens running, capacity " +
                          std::to_string(_tweenCapacity) + "; growing");
      }
      _tweenCapacity = std::max(_tweenCapacity * 2, _liveTweens);
    }
  }
}

uint32_t TweenManager::NewSlot(TweenKind kind, float duration) {
  if (_free.empty()) Grow();
  const uint32_t index = _free.back();
  _free.pop_back();
  Slot& s = SlotAt(index);
  s.generation = NextGeneration();
  s.state = SlotState::Alive;
  s.kind = kind;
  s.ease = _defaultEase;
  s.duration = SanitizeDuration(duration, "a duration");
  // Made during a frame, a tween starts at that frame's time and takes its
  // first step in the next frame, as a timed routine would.
  const int frame = Engine::Get().time().frameCount;
  if (frame != _creationFrame) {
    _creationFrame = frame;
    _firstMadeInCreationFrame = _active.size();
  }
  s.index = index;
  s.activeAt = static_cast<uint32_t>(_active.size());
  _active.push_back({&s, nullptr});
  _lane.emplace_back();
  // Tied by default to the component whose hook (or routine, or tween
  // callback) is running, so that it can never outlive it.
  if (Component* owner = Component::Running()) {
    s.owner = owner;
    s.hasOwner = true;
    NoteOwner(index, *owner);
  }
  NoteCreated(kind);
  return index;
}

TweenManager::Extra& TweenManager::ExtraOf(Slot& slot) {
  if (!slot.extra) {
    if (!_spareExtras.empty()) {
      slot.extra = std::move(_spareExtras.back());
      _spareExtras.pop_back();
    } else {
      slot.extra = std::make_unique<Extra>();
    }
  }
  return *slot.extra;
}

TweenManager::Slot* TweenManager::Resolve(const Tween& handle) {
  if (handle._generation == 0 || handle._index >= _chunks.size() * kChunkSize) return nullptr;
  Slot& s = SlotAt(handle._index);
  if (s.generation != handle._generation || s.state != SlotState::Alive) return nullptr;
  // Whatever the handle reads or changes, it finds in the slot.
  LeaveLane(s);
  return &s;
}

// ---------------------------------------------------------------------------
// Creation

Tween TweenManager::NewFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                             float duration) {
  const uint32_t index = NewSlot(TweenKind::Float, duration);
  Slot& s = SlotAt(index);
  s.getFloat = std::move(getter);
  s.setFloat = std::move(setter);
  s.to = Vector4(end, 0.0f, 0.0f, 0.0f);
  return Tween(index, s.generation);
}

Tween TweenManager::NewVector(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                              const Vector4& end, float duration) {
  const uint32_t index = NewSlot(TweenKind::Vector, duration);
  Slot& s = SlotAt(index);
  Extra& e = ExtraOf(s);
  e.getVector = std::move(getter);
  e.setVector = std::move(setter);
  s.to = end;
  return Tween(index, s.generation);
}

Tween TweenManager::NewInPlace(TweenKind kind, float* value, int floats, const Vector4& end, float duration) {
  const uint32_t index = NewSlot(kind, duration);
  Slot& s = SlotAt(index);
  s.inPlace = value;
  s.inPlaceFloats = static_cast<uint8_t>(floats);
  _active.back().inPlace = value;
  s.to = end;
  return Tween(index, s.generation);
}

Tween TweenManager::NewTransform(TweenKind kind, Transform& target, const Vector4& end, float duration) {
  const uint32_t index = NewSlot(kind, duration);
  Slot& s = SlotAt(index);
  s.target = &target;
  s.hasTarget = true;
  s.to = end;
  return Tween(index, s.generation);
}

Tween TweenManager::NewPunchScale(Transform& target, const Vector3& punch, float duration, int vibrato,
                                  float elasticity) {
  const uint32_t index = NewSlot(TweenKind::PunchScale, duration);
  Slot& s = SlotAt(index);
  s.target = &target;
  s.hasTarget = true;
  Extra& e = ExtraOf(s);
  e.punch = punch;
  if (vibrato < 0) {
    Debug::LogWarning("Tween: punch vibrato cannot be negative (" + std::to_string(vibrato) + "); using 0", &target);
    vibrato = 0;
  }
  if (!(elasticity >= 0.0f && elasticity <= 1.0f)) {
    Debug::LogWarning("Tween: punch elasticity must be within 0..1, not " + std::to_string(elasticity) + "; clamping",
                      &target);
    elasticity = std::isnan(elasticity) ? 0.0f : std::clamp(elasticity, 0.0f, 1.0f);
  }
  e.vibrato = vibrato;
  e.elasticity = elasticity;
  return Tween(index, s.generation);
}

Tween TweenManager::NewPath(Transform& target, std::vector<Vector3> waypoints, float duration, int resolution) {
  const uint32_t index = NewSlot(TweenKind::Path, duration);
  Slot& s = SlotAt(index);
  s.target = &target;
  s.hasTarget = true;
  Extra& e = ExtraOf(s);
  e.waypoints = std::move(waypoints);
  if (resolution < 1) {
    Debug::LogWarning("Tween: path resolution must be at least 1, not " + std::to_string(resolution) + "; using 1",
                      &target);
    resolution = 1;
  }
  e.resolution = resolution;
  return Tween(index, s.generation);
}

Tween TweenManager::NewProperty(Object& target, PropertyGetter getter, PropertySetter setter, std::string property,
                                const Vector4& end, float duration) {
  const uint32_t index = NewSlot(TweenKind::Property, duration);
  Slot& s = SlotAt(index);
  s.target = &target;
  s.hasTarget = true;
  Extra& e = ExtraOf(s);
  e.getProperty = getter;
  e.setProperty = setter;
  e.property = std::move(property);
  s.to = end;
  return Tween(index, s.generation);
}

Tween TweenManager::NewAssetProperty(std::weak_ptr<void> asset, PropertyGetter getter, PropertySetter setter,
                                     std::string property, const Vector4& end, float duration) {
  const uint32_t index = NewSlot(TweenKind::Property, duration);
  Slot& s = SlotAt(index);
  s.hasTarget = true;
  Extra& e = ExtraOf(s);
  e.asset = std::move(asset);
  e.hasAsset = true;
  e.getProperty = getter;
  e.setProperty = setter;
  e.property = std::move(property);
  s.to = end;
  return Tween(index, s.generation);
}

Tween TweenManager::NewDelayedCall(float delay, std::function<void()> action, bool ignoreTimeScale) {
  const uint32_t index = NewSlot(TweenKind::Callback, SanitizeDuration(delay, "a delay"));
  Slot& s = SlotAt(index);
  s.onComplete = std::move(action);
  s.unscaled = ignoreTimeScale;
  return Tween(index, s.generation);
}

Sequence TweenManager::NewSequence() {
  const uint32_t index = NewSlot(TweenKind::Sequence, 0.0f);
  Slot& s = SlotAt(index);
  // The nested tweens bring their own eases; the timeline itself runs evenly
  // unless asked otherwise.
  s.ease = Ease::Linear;
  ExtraOf(s);
  return Sequence(index, s.generation);
}

// ---------------------------------------------------------------------------
// The frame

void TweenManager::AfterUpdate() {
  const TimeState& time = Engine::Get().time();
  const float scaled = time.deltaTime;
  const float unscaled = time.unscaledDeltaTime;
  // Owners die at the end of a frame (or between frames), never during this
  // pass, so one look at each owner here covers the whole pass.
  EndOrphans();
  _updating = true;
  // Tweens made in this frame (before this pass or during it) wait for the next one.
  const size_t count = _creationFrame == time.frameCount ? _firstMadeInCreationFrame : _active.size();
  for (size_t i = 0; i < count; ++i) {
    // The common case from the lane alone: a plain float tween inside a loop.
    LaneFloat& lane = _lane[i];
    if (lane.out) {
      const double position = lane.position + (lane.unscaled ? unscaled : scaled);
      if (position < lane.duration - kTimeEpsilon) {
        lane.position = position;
        const float eased = EvaluateEase(lane.ease, static_cast<float>(position) / lane.duration);
        const float value = lane.from * (1.0f - eased) + lane.to * eased;
        // The setter may make tweens (moving the lane): `lane` is not used after it.
        if (lane.viaSetter) {
          PrefetchAhead(i, count);
          (*static_cast<const std::function<void(float)>*>(lane.out))(value);
        } else {
          *static_cast<float*>(lane.out) = value;
        }
        continue;
      }
      LeaveLane(*_active[i].slot);
    }
    PrefetchAhead(i, count);
    const ActiveEntry entry = _active[i];
    Slot& s = *entry.slot;
    if (s.state != SlotState::Alive || s.nested) {
      _activeDirty = true;
      continue;
    }
    if (s.paused) continue;
    const float dt = s.unscaled ? unscaled : scaled;
    // The common case from one cache line: a plain float tween inside a loop.
    if (s.plainFloat) {
      const double position = s.position + dt;
      if (position < s.duration - kTimeEpsilon) {
        s.position = position;
        const float eased = EvaluateEase(s.ease, static_cast<float>(position) / s.duration);
        const float value = s.floatFrom * (1.0f - eased) + s.floatTo * eased;
        if (entry.inPlace)
          *entry.inPlace = value;
        else if (s.setFloat)
          s.setFloat(value);
        // Its setter may have ended it, paused it or given it a delay.
        EnterLane(s);
        continue;
      }
    }
    Advance(s.index, dt);
  }
  _updating = false;

  if (_activeDirty) {
    _activeDirty = false;
    size_t out = 0;
    for (size_t i = 0; i < _active.size(); ++i) {
      Slot& s = *_active[i].slot;
      if (s.state != SlotState::Alive || s.nested) continue;
      s.activeAt = static_cast<uint32_t>(out);
      _lane[out] = _lane[i];
      _active[out++] = _active[i];
    }
    _active.resize(out);
    _lane.resize(out);
  }
  // The list no longer names an ended tween's slot, so the slots may be reused.
  ReleaseIfIdle();
}

void TweenManager::Advance(uint32_t index, float dt) {
  Slot& s = SlotAt(index);
  const uint32_t generation = s.generation;
  if (TargetGone(s)) {
    MarkDead(index);
    return;
  }
  double step = dt;
  if (s.delayLeft > 0.0) {
    s.delayLeft -= step;
    if (s.delayLeft > kTimeEpsilon) return;
    step = std::max(-s.delayLeft, 0.0);
    s.delayLeft = 0.0;
  }
  if (!s.started && !Startup(s)) {
    MarkDead(index);
    return;
  }

  s.position += step;
  bool finished = false;
  if (s.duration <= 0.0f) {
    // Nothing to loop over: a zero-length tween lands on its end at once.
    finished = true;
    s.position = 0.0;
    if (s.loops > 0) s.completedLoops = s.loops - 1;
  } else {
    while (s.position >= s.duration - kTimeEpsilon) {
      if (s.loops >= 0 && s.completedLoops + 1 >= s.loops) {
        s.position = s.duration;
        finished = true;
        break;
      }
      if (s.kind == TweenKind::Sequence) {
        // Close this loop so that its callbacks fire and its tweens land on their ends.
        ApplyAt(index, 1.0f);
        if (s.generation != generation) return;
        SequenceResetMarks(index);
        if (s.loopType == LoopType::Restart) SequenceRewind(index);
        if (s.generation != generation) return;
      }
      s.position = std::max(s.position - s.duration, 0.0);
      ++s.completedLoops;
    }
  }

  ApplyAt(index, s.duration > 0.0f ? static_cast<float>(s.position / s.duration) : 1.0f);
  if (s.generation != generation) return;
  if (s.hasOnUpdate) {
    Invoke(s, s.onUpdate);
    if (s.generation != generation) return;
  }
  if (finished) Finish(index);
}

void TweenManager::PrefetchAhead(size_t i, size_t count) const {
  // What lies elsewhere in memory a few tweens ahead: the setter of one
  // stepped in the lane, the slot of one that is not. A float written in
  // place needs nothing: the lane walks in a line.
  if (i + kPrefetchAhead >= count) return;
  const LaneFloat& ahead = _lane[i + kPrefetchAhead];
  if (!ahead.out)
    Prefetch(_active[i + kPrefetchAhead].slot);
  else if (ahead.viaSetter)
    Prefetch(ahead.out);
}

void TweenManager::EnterLane(Slot& s) {
  // Only a tween that nothing but time can change: anything else reaches the
  // slot through its handle, its owner or its sequence, and takes it out.
  if (s.delayLeft > 0.0 || s.paused || s.nested || s.state != SlotState::Alive || !s.plainFloat) return;
  if (!s.inPlace && !s.setFloat) return;
  void* out = s.inPlace ? static_cast<void*>(s.inPlace) : static_cast<void*>(&s.setFloat);
  _lane[s.activeAt] = {s.position, out, s.duration, s.floatFrom, s.floatTo, s.ease, s.unscaled, !s.inPlace};
  s.inLane = true;
}

void TweenManager::LeaveLane(Slot& s) {
  if (!s.inLane) return;
  LaneFloat& lane = _lane[s.activeAt];
  s.position = lane.position;
  lane.out = nullptr;
  s.inLane = false;
}

bool TweenManager::TargetGone(const Slot& s) const {
  if (s.hasOwner && !s.owner) return true;
  if (!s.hasTarget) return false;
  if (s.extra && s.extra->hasAsset) return s.extra->asset.expired();
  return !s.target;
}

bool TweenManager::Startup(Slot& s) {
  if (s.started) return true;
  if (TargetGone(s)) return false;
  s.started = true;
  if (!s.hasFrom) s.from = ReadStart(s);
  if (s.kind == TweenKind::Rotation || s.kind == TweenKind::LocalRotation) {
    // The shortest way: of q and -q (the same rotation) take the one nearer the start.
    if (glm::dot(s.from, s.to) < 0.0f) s.to = -s.to;
  }
  if (s.kind == TweenKind::Path) BuildPath(s);
  if (s.speedBased && !s.speedResolved) ResolveSpeed(s);
  s.floatFrom = s.from.x;
  s.floatTo = s.to.x;
  s.RefreshPlainFloat();
  return true;
}

Vector4 TweenManager::ReadStart(Slot& s) {
  Object* object = s.target.get();
  // Only the transform kinds are tied to a Transform; cast for those alone.
  auto transform = [object] { return static_cast<Transform*>(object); };
  switch (s.kind) {
    case TweenKind::Float:
      if (s.inPlace) return Vector4(*s.inPlace, 0.0f, 0.0f, 0.0f);
      return Vector4(s.getFloat ? s.getFloat() : 0.0f, 0.0f, 0.0f, 0.0f);
    case TweenKind::Vector:
      if (s.inPlace) {
        Vector4 v(0.0f);
        std::memcpy(&v, s.inPlace, s.inPlaceFloats * sizeof(float));
        return v;
      }
      return s.extra->getVector ? s.extra->getVector() : Vector4(0.0f);
    case TweenKind::Position:
    case TweenKind::Path: return FromVec3(transform()->position());
    case TweenKind::LocalPosition: return FromVec3(transform()->localPosition());
    case TweenKind::Rotation: return FromQuat(transform()->rotation());
    case TweenKind::LocalRotation: return FromQuat(transform()->localRotation());
    case TweenKind::LocalScale:
    case TweenKind::PunchScale: return FromVec3(transform()->localScale());
    case TweenKind::Property: {
      const Extra& e = *s.extra;
      if (e.hasAsset) {
        const std::shared_ptr<void> asset = e.asset.lock();
        return asset ? e.getProperty(asset.get(), e.property) : Vector4(0.0f);
      }
      return e.getProperty(static_cast<void*>(object), e.property);
    }
    case TweenKind::Callback:
    case TweenKind::Sequence: break;
  }
  return Vector4(0.0f);
}

void TweenManager::ResolveSpeed(Slot& s) {
  s.speedResolved = true;
  const float speed = s.duration;
  float distance = 0.0f;
  const Vector4 start = s.hasFrom || s.started ? s.from : ReadStart(s);
  switch (s.kind) {
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: distance = math::Angle(ToQuat(start), ToQuat(s.to)); break;
    case TweenKind::Path:
      if (!s.extra->pathBuilt) {
        s.from = start;
        BuildPath(s);
      }
      distance = s.extra->length;
      break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
    case TweenKind::PunchScale:
      Debug::LogWarning("Tween: only value, move, turn and path tweens can be speed-based; keeping the duration");
      return;
    default: distance = glm::length(s.to - start); break;
  }
  if (!(speed > 0.0f)) {
    Debug::LogWarning("Tween: a speed-based tween needs a speed above 0, not " + std::to_string(speed) +
                      "; it ends at once");
    s.duration = 0.0f;
    return;
  }
  s.duration = distance / speed;
}

void TweenManager::BuildPath(Slot& s) {
  Extra& e = *s.extra;
  if (e.pathBuilt) return;
  e.pathBuilt = true;
  e.points.clear();
  e.points.push_back(Vector3(s.from));
  e.points.insert(e.points.end(), e.waypoints.begin(), e.waypoints.end());
  e.distances.clear();
  e.length = 0.0f;
  const size_t n = e.points.size();
  if (n < 2) return;
  const auto& p = e.points;
  e.distances.reserve((n - 1) * static_cast<size_t>(e.resolution) + 1);
  e.distances.push_back(0.0f);
  Vector3 previous = p[0];
  for (size_t i = 0; i + 1 < n; ++i) {
    // Past the ends the curve mirrors its neighbour, so it leaves the first
    // point and reaches the last one heading straight along its segment.
    const Vector3 p0 = i > 0 ? p[i - 1] : 2.0f * p[i] - p[i + 1];
    const Vector3 p3 = i + 2 < n ? p[i + 2] : 2.0f * p[i + 1] - p[i];
    for (int k = 1; k <= e.resolution; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(e.resolution);
      const Vector3 point = k == e.resolution ? p[i + 1] : CatmullRom(p0, p[i], p[i + 1], p3, u);
      e.length += glm::length(point - previous);
      e.distances.push_back(e.length);
      previous = point;
    }
  }
}

namespace {

// The point `distance` along a built path: the sample table turns distance into
// a curve parameter, and the curve itself gives the point, so the path passes
// exactly through its waypoints.
Vector3 PathPoint(const std::vector<Vector3>& p, const std::vector<float>& distances, int resolution, float length,
                  float distance) {
  const size_t n = p.size();
  if (n == 0) return Vector3(0.0f);
  if (n < 2 || !(length > 0.0f)) return p.back();
  const float d = std::clamp(distance, 0.0f, length);
  auto it = std::upper_bound(distances.begin(), distances.end(), d);
  size_t k = static_cast<size_t>(it - distances.begin());
  k = k == 0 ? 0 : k - 1;
  if (k + 1 >= distances.size()) return p.back();
  const float span = distances[k + 1] - distances[k];
  const float f = span > 0.0f ? (d - distances[k]) / span : 0.0f;
  const size_t segment = k / static_cast<size_t>(resolution);
  const float u = (static_cast<float>(k % static_cast<size_t>(resolution)) + f) / static_cast<float>(resolution);
  if (segment + 1 >= n) return p.back();
  const Vector3 p0 = segment > 0 ? p[segment - 1] : 2.0f * p[segment] - p[segment + 1];
  const Vector3 p3 = segment + 2 < n ? p[segment + 2] : 2.0f * p[segment + 1] - p[segment];
  if (u <= 0.0f) return p[segment];
  if (u >= 1.0f) return p[segment + 1];
  return CatmullRom(p0, p[segment], p[segment + 1], p3, u);
}

}  // namespace

float TweenManager::Eased(const Slot& s, float progress) const {
  if (s.useCurve) {
    const AnimationCurve& c = s.extra->curve;
    return c.Evaluate(c.startTime() + progress * (c.endTime() - c.startTime()));
  }
  return EvaluateEase(s.ease, progress, s.overshoot);
}

void TweenManager::ApplyAt(uint32_t index, float progress) {
  Slot& s = SlotAt(index);
  const bool backward = s.loopType == LoopType::Yoyo && (s.completedLoops & 1) != 0;
  const float p = backward ? 1.0f - progress : progress;
  const float eased = Eased(s, p);
  if (s.kind == TweenKind::Sequence) {
    SequenceGoto(index, static_cast<double>(eased) * s.duration);
    return;
  }
  ApplyValue(s, eased, backward);
}

void TweenManager::ApplyValue(Slot& s, float eased, bool backward) {
  switch (s.kind) {
    case TweenKind::Float: {
      const float value = s.floatFrom * (1.0f - eased) + s.floatTo * eased;
      if (s.inPlace)
        *s.inPlace = value;
      else if (s.setFloat)
        s.setFloat(value);
      return;
    }
    case TweenKind::Vector:
      if (s.inPlace) {
        const Vector4 value = Mix(s.from, s.to, eased);
        std::memcpy(s.inPlace, &value, s.inPlaceFloats * sizeof(float));
      } else if (s.extra->setVector) {
        s.extra->setVector(Mix(s.from, s.to, eased));
      }
      return;
    case TweenKind::Callback:
    case TweenKind::Sequence: return;
    default: break;
  }
  if (s.kind == TweenKind::Property) {
    const Extra& e = *s.extra;
    if (e.hasAsset) {
      if (const std::shared_ptr<void> asset = e.asset.lock())
        e.setProperty(asset.get(), e.property, Mix(s.from, s.to, eased));
    } else if (Object* target = s.target.get()) {
      e.setProperty(static_cast<void*>(target), e.property, Mix(s.from, s.to, eased));
    }
    return;
  }
  Object* object = s.target.get();
  if (!object) return;
  // Every kind left is tied to a Transform.
  auto* transform = static_cast<Transform*>(object);
  switch (s.kind) {
    case TweenKind::Position: transform->SetPosition(Vector3(Mix(s.from, s.to, eased))); return;
    case TweenKind::LocalPosition: transform->SetLocalPosition(Vector3(Mix(s.from, s.to, eased))); return;
    case TweenKind::LocalScale: transform->SetLocalScale(Vector3(Mix(s.from, s.to, eased))); return;
    case TweenKind::Rotation: transform->SetRotation(SlerpNear(ToQuat(s.from), ToQuat(s.to), eased)); return;
    case TweenKind::LocalRotation: transform->SetLocalRotation(SlerpNear(ToQuat(s.from), ToQuat(s.to), eased)); return;
    case TweenKind::PunchScale: {
      const Vector3 start(s.from);
      if (!(eased > 0.0f && eased < 1.0f)) {
        transform->SetLocalScale(start);
        return;
      }
      // A row of half swings, out and (by the elasticity) back past the start,
      // each smaller than the one before; the last one comes home at the end.
      const Extra& e = *s.extra;
      const float swings = std::max(1.0f, std::round(2.0f * static_cast<float>(e.vibrato) * s.duration));
      const float lobe = eased * swings;
      const float i = std::floor(lobe);
      const float amplitude = (swings - i) / swings;
      const float side = (static_cast<int>(i) % 2 == 0) ? 1.0f : -e.elasticity;
      const float wave = std::sin(std::numbers::pi_v<float> * (lobe - i));
      transform->SetLocalScale(start + e.punch * (amplitude * side * wave));
      return;
    }
    case TweenKind::Path: {
      const Extra& e = *s.extra;
      const float t = std::clamp(eased, 0.0f, 1.0f);
      const Vector3 position = PathPoint(e.points, e.distances, e.resolution, e.length, t * e.length);
      transform->SetPosition(position);
      if (e.lookAhead >= 0.0f) {
        // Look the way the target travels: a yoyo loop runs the path backwards.
        const float ahead = backward ? std::max(t - e.lookAhead, 0.0f) : std::min(t + e.lookAhead, 1.0f);
        const Vector3 look = PathPoint(e.points, e.distances, e.resolution, e.length, ahead * e.length);
        // At the very end there is nothing ahead; keep the last heading.
        if (glm::length(look - position) > 1e-5f) transform->SetRotation(math::LookRotation(look - position));
      }
      return;
    }
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Ending

void TweenManager::Invoke(const Slot& slot, const std::function<void()>& action) {
  ++_callbackDepth;
  // What the callback starts belongs to the tween's owner, as if that owner's
  // own hook had started it.
  // A tween without an owner runs its callback as code outside any hook does.
  std::optional<RunningScope> running;
  if (Component* owner = slot.owner.get()) running.emplace(owner);
  action();
  --_callbackDepth;
}

void TweenManager::Finish(uint32_t index) {
  Slot& s = SlotAt(index);
  // The slot keeps its callbacks until it is recycled, so OnComplete may kill,
  // complete or make tweens freely, this one included.
  MarkDead(index);
  if (s.onComplete) Invoke(s, s.onComplete);
}

void TweenManager::CompleteSlot(uint32_t index) {
  Slot& s = SlotAt(index);
  LeaveLane(s);
  const uint32_t generation = s.generation;
  s.delayLeft = 0.0;
  if (!Startup(s)) {
    MarkDead(index);
    return;
  }
  if (s.loops > 0) s.completedLoops = s.loops - 1;
  s.position = s.duration;
  ApplyAt(index, 1.0f);
  if (s.generation != generation) return;
  Finish(index);
}

void TweenManager::MarkDead(uint32_t index) {
  Slot& s = SlotAt(index);
  if (s.state != SlotState::Alive) return;
  LeaveLane(s);
  s.state = SlotState::Dead;
  s.generation = 0;
  _dead.push_back(index);
  _activeDirty = true;
  if (s.kind == TweenKind::Sequence) {
    --_liveSequences;
    for (const SequenceItem& item : s.extra->items) {
      if (item.generation != 0 && SlotAt(item.slot).generation == item.generation) MarkDead(item.slot);
    }
  } else {
    --_liveTweens;
  }
}

void TweenManager::SetOwnerOf(uint32_t index, Component* owner) {
  Slot& s = SlotAt(index);
  // The former owner's list may still name it; EndOrphans asks the slot.
  s.owner = owner;
  s.hasOwner = owner != nullptr;
  if (owner) NoteOwner(index, *owner);
}

namespace {
// An owner's list is tidied of ended tweens once it has doubled since the last time.
constexpr size_t kOwnerTidyMin = 16;
}  // namespace

void TweenManager::NoteOwner(uint32_t index, Component& owner) {
  const detail::LifeToken* token = detail::TokenOf(&owner);
  auto [it, added] = _ownerIndex.try_emplace(token, _owners.size());
  if (added) _owners.push_back({&owner, token, {}, kOwnerTidyMin});
  OwnerTweens& o = _owners[it->second];
  o.tweens.emplace_back(index, SlotAt(index).generation);
  if (o.tweens.size() < o.tidyAt) return;
  std::erase_if(o.tweens,
                [this](const std::pair<uint32_t, uint32_t>& t) { return SlotAt(t.first).generation != t.second; });
  o.tidyAt = std::max(kOwnerTidyMin, 2 * o.tweens.size());
}

void TweenManager::EndOrphans() {
  for (size_t i = 0; i < _owners.size();) {
    if (_owners[i].owner) {
      ++i;
      continue;
    }
    for (const auto& [index, generation] : _owners[i].tweens) {
      Slot& s = SlotAt(index);
      // Not if it has ended, was handed to another owner (the slot knows), or
      // sits in a sequence: the sequence decides, by what is still ahead of it.
      if (s.generation == generation && s.hasOwner && !s.owner && s.parent < 0) MarkDead(index);
    }
    _ownerIndex.erase(_owners[i].token);
    if (i + 1 < _owners.size()) {
      _owners[i] = std::move(_owners.back());
      _ownerIndex[_owners[i].token] = i;
    }
    _owners.pop_back();
  }
}

void TweenManager::End(uint32_t index, bool complete) {
  // Whatever OnComplete does, this slot stays put until the call is over.
  ++_callbackDepth;
  if (complete)
    CompleteSlot(index);
  else
    MarkDead(index);
  --_callbackDepth;
}

void TweenManager::ReleaseIfIdle() {
  if (!_updating && _callbackDepth == 0) ReleaseDeadSlots();
}

void TweenManager::ReleaseDeadSlots() {
  for (uint32_t index : _dead) {
    Slot& s = SlotAt(index);
    std::unique_ptr<Extra> extra = std::move(s.extra);
    s = Slot();
    if (extra) {
      extra->Reset();
      _spareExtras.push_back(std::move(extra));
    }
    _free.push_back(index);
  }
  _dead.clear();
}

template <class Pick>
int TweenManager::KillWhere(bool complete, Pick&& pick) {
  int count = 0;
  ++_callbackDepth;
  const size_t n = _active.size();
  for (size_t i = 0; i < n; ++i) {
    Slot& s = *_active[i].slot;
    if (s.state != SlotState::Alive || s.parent >= 0 || !pick(s)) continue;
    ++count;
    if (complete)
      CompleteSlot(s.index);
    else
      MarkDead(s.index);
  }
  --_callbackDepth;
  return count;
}

int TweenManager::KillAll(bool complete) {
  return KillWhere(complete, [](const Slot&) { return true; });
}

int TweenManager::Kill(const Object& target, bool complete) {
  return KillWhere(complete, [&target](const Slot& s) { return s.target.get() == &target; });
}

}  // namespace engine
