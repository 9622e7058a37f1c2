#pragma once
// The layout of a tween's slot, shared by the tween code alone (the manager,
// the handles and the sequences); game code sees only the handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"

namespace engine::tweening {

enum class SlotState : uint8_t { Free, Alive, Dead };

// Frame times and durations are floats: 21 frames of 1/60 s may sum to a hair
// under a 0.35 s tween. Ends closer than this count as reached, so a tween
// lasting a whole number of frames ends in its last frame, not one later.
constexpr double kTimeEpsilon = 1e-6;

// A duration, delay or interval as given, or 0 (logged) when it is negative or
// not a finite number; `what` names it in the message.
float SanitizeDuration(float duration, const char* what);

struct SequenceItem {
  uint32_t slot = 0;        // the nested tween; unused for a callback
  uint32_t generation = 0;  // 0 marks a callback
  double start = 0.0;       // seconds from the start of the timeline
  std::function<void()> callback;
  bool done = false;  // the callback has fired in this loop
};

struct Extra {
  // Vector tweens.
  std::function<Vector4()> getVector;
  std::function<void(const Vector4&)> setVector;
  // Property tweens.
  TweenManager::PropertyGetter getProperty = nullptr;
  TweenManager::PropertySetter setProperty = nullptr;
  std::string property;
  std::weak_ptr<void> asset;  // the target when it is a shared asset, not an engine object
  bool hasAsset = false;
  // Curve ease.
  AnimationCurve curve;
  // Punch.
  Vector3 punch{0.0f};
  int vibrato = 0;
  float elasticity = 0.0f;
  // Path: the waypoints as given, then the points with the start in front, the
  // cumulative length at each sample and the total length.
  std::vector<Vector3> waypoints;
  std::vector<Vector3> points;
  std::vector<float> distances;
  int resolution = 10;
  float lookAhead = -1.0f;  // below 0: the path does not turn its target
  float length = 0.0f;
  bool pathBuilt = false;
  // Sequence.
  std::vector<SequenceItem> items;
  double lastStart = 0.0;  // where Join puts the next tween
  double applied = -1.0;   // timeline position last applied; below 0 before the first

  void Reset() {
    getVector = nullptr;
    setVector = nullptr;
    getProperty = nullptr;
    setProperty = nullptr;
    property.clear();
    asset.reset();
    hasAsset = false;
    curve = AnimationCurve();
    punch = Vector3(0.0f);
    vibrato = 0;
    elasticity = 0.0f;
    waypoints.clear();
    points.clear();
    distances.clear();
    resolution = 10;
    lookAhead = -1.0f;
    length = 0.0f;
    pathBuilt = false;
    items.clear();
    lastStart = 0.0;
    applied = -1.0;
  }
};

// Laid out so that the step of a running float tween reads one cache line:
// the state, the timing, its two values and its setter. Everything else
// (other kinds' values, callbacks, the target) lies behind it.
struct Slot {
  alignas(64) uint32_t generation = 0;
  SlotState state = SlotState::Free;
  TweenKind kind = TweenKind::Float;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool useCurve : 1 = false;
  bool unscaled : 1 = false;
  bool speedBased : 1 = false;
  bool speedResolved : 1 = false;
  bool started : 1 = false;
  bool paused : 1 = false;
  bool hasTarget : 1 = false;
  bool hasOwner : 1 = false;
  bool hasFrom : 1 = false;
  bool hasOnUpdate : 1 = false;
  bool completeFired : 1 = false;  // nested tweens: OnComplete sent in this loop of the sequence
  bool nested : 1 = false;         // owned by a sequence (see parent)
  bool plainFloat : 1 = false;     // a started float tween that the frame may step the short way
  bool inLane : 1 = false;         // stepped from the manager's dense lane, which holds its position
  uint8_t inPlaceFloats = 0;       // float and vector tweens: the value is this many floats at `inPlace`
  float duration = 0.0f;           // seconds of one loop; the speed until a speed-based tween resolves it
  double position = 0.0;           // seconds into the current loop
  float floatFrom = 0.0f;          // float tweens: from.x and to.x, copied here when the tween starts
  float floatTo = 0.0f;
  std::function<void(float)> setFloat;

  Vector4 from{0.0f};
  Vector4 to{0.0f};
  int32_t parent = -1;  // the sequence that owns this tween, or -1
  int32_t loops = 1;
  int32_t completedLoops = 0;
  float overshoot = kDefaultOvershoot;
  float delay = 0.0f;
  double delayLeft = 0.0;
  double childTime = -1.0;  // nested tweens: the sequence-local time last applied
  std::function<float()> getFloat;
  // The value itself, read when the tween starts and written at each step,
  // for tweens made without a getter and a setter. The frame's list of
  // running tweens holds it too, so the short step needs no setter.
  float* inPlace = nullptr;
  uint32_t index = 0;     // where the slot is, for the list of running tweens that names it
  uint32_t activeAt = 0;  // where that list names it (and where its lane record is)
  Ref<Object> target;
  Ref<Component> owner;  // see hasOwner: an empty one may be a destroyed owner
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::unique_ptr<Extra> extra;

  // A float tween with nothing to do in a frame but ease and call its setter:
  // started (so its delay is over), untied, without OnUpdate or curve, running
  // forward, and with an ease that needs no overshoot. Kept up to date by
  // whatever changes one of these.
  void RefreshPlainFloat() {
    plainFloat = kind == TweenKind::Float && started && !hasTarget && !hasOnUpdate && !useCurve &&
                 loopType == LoopType::Restart && ease != Ease::InBack && ease != Ease::OutBack &&
                 ease != Ease::InOutBack;
  }
};

// The slot of the tween a handle names while that tween is alive; null once
// it has ended, for a default-made handle, and when no engine runs.
Slot* LiveSlot(const Tween& handle);

}  // namespace engine::tweening
