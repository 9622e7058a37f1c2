#pragma once
// Tween and Sequence: small copyable handles to tweens run by the TweenManager.
//
// A handle names one tween by slot and generation. Once its tween has ended
// (completed, killed, or its owner or target destroyed) every handle to it is inert:
// its setters do nothing and IsActive() is false, even when the slot has long
// been reused by another tween. A default-made handle is inert too, so a field
// of this type needs no "is set" flag of its own.

#include <cstdint>
#include <functional>

#include "platform/math.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"

namespace engine {

class Component;
class Object;

enum class LoopType : uint8_t {
  Restart = 0,  // each loop starts over from the start value
  Yoyo = 1,     // every second loop runs backwards
};

class Tween {
 public:
  Tween() = default;

  // True from creation until the tween completes, is killed or loses its owner or target.
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  // Seconds of one loop (for a speed-based tween, known once it has started).
  float Duration() const;
  // Seconds into the current loop, delay not counted.
  float Elapsed() const;
  // Loops finished so far.
  int CompletedLoops() const;

  // The ease of the value over each loop; `overshoot` shapes Back and Elastic eases.
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  // Eases with a designer's curve: its key times span the loop, its values the progress.
  Tween& SetEase(const AnimationCurve& curve);
  // Seconds to wait before the tween starts; its start value is read after the wait.
  Tween& SetDelay(float seconds);
  // Number of loops; -1 loops forever. A yoyo loop runs backwards every second time.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs on real (unscaled) time, so it also advances while the time scale is 0.
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // Reads the duration given at creation as a speed (units, or degrees, per second).
  Tween& SetSpeedBased(bool speedBased = true);
  // Ties the tween to an object: once that object is destroyed the tween ends
  // silently (no callbacks). Shortcut tweens are tied to what they animate.
  Tween& SetTarget(const Object& target);
  // The component the tween belongs to: once it is destroyed the tween ends
  // silently (no callbacks), as for a lost target. By default the owner is the
  // component whose hook, routine, contact news, bound operation or tween
  // callback made the tween; one made outside all of them (by a test or a
  // tool) has none. SetOwner hands the tween to another component.
  Tween& SetOwner(const Component& owner);
  // Lets the tween outlive the component that made it (a fade that must end
  // after its maker is gone); it still ends with its target.
  Tween& SetNoOwner();
  // Path tweens: turns the target to look at the point `lookAhead` (0..1 of the
  // path) ahead of it.
  Tween& SetLookAt(float lookAhead);
  // Starts from this value instead of the value found when the tween starts.
  Tween& From(float value);
  Tween& From(const Vector2& value);
  Tween& From(const Vector3& value);
  Tween& From(const Color& value);
  Tween& From(const Quaternion& value);
  // Called after every step of the value.
  Tween& OnUpdate(std::function<void()> action);
  // Called once when the tween reaches its end (after its last loop) or is completed.
  Tween& OnComplete(std::function<void()> action);

  // Ends the tween; with `complete`, it first jumps to its end and calls OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end (of the last loop; of the current one when looping forever),
  // calls OnComplete, and ends the tween.
  void Complete();
  // Holds the tween where it is / lets it run again.
  void Pause();
  void Play();

  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  friend class TweenManager;
  Tween(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}
  Tween& SetStartRaw(const Vector4& value);
  uint32_t _index = 0;
  uint32_t _generation = 0;  // 0 never names a live tween
};

// A timeline of tweens and callbacks that runs as one tween. The tweens put into
// a sequence belong to it: they run on the sequence's time and end with it.
// A sequence is built before it first runs; later additions are refused.
// When a nested tween's owner or target is destroyed while that tween is still ahead
// of the timeline (not yet over in this loop), the whole sequence ends
// silently; a part that is over no longer needs its target.
class Sequence : public Tween {
 public:
  Sequence() = default;

  // Puts `tween` at the current end of the timeline.
  Sequence& Append(const Tween& tween);
  // Runs `tween` together with the last thing appended, inserted or joined.
  Sequence& Join(const Tween& tween);
  // Puts `tween` at `time` seconds from the start of the timeline.
  Sequence& Insert(float time, const Tween& tween);
  // Adds `seconds` of waiting at the end of the timeline.
  Sequence& AppendInterval(float seconds);
  // Calls `action` when the timeline reaches its current end / `time` seconds.
  Sequence& AppendCallback(std::function<void()> action);
  Sequence& InsertCallback(float time, std::function<void()> action);

  // The tween settings, returning the sequence so that building can go on.
  Sequence& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
  Sequence& SetEase(const AnimationCurve& curve);
  Sequence& SetDelay(float seconds);
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& SetIgnoreTimeScale(bool ignore = true);
  Sequence& SetTarget(const Object& target);
  Sequence& SetOwner(const Component& owner);
  Sequence& SetNoOwner();
  Sequence& OnUpdate(std::function<void()> action);
  Sequence& OnComplete(std::function<void()> action);

 private:
  friend class TweenManager;
  Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

}  // namespace engine
