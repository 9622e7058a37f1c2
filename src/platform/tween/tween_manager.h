#pragma once
// TweenManager: the engine system that owns and advances every tween, once per
// frame after the Update hooks and the timed routines.
//
// Tweens live in slots kept in fixed-size chunks, so a slot never moves while
// a callback runs; the frame walks a compact list of the running ones in the
// order they were made. A tween made during a frame (in a hook, a routine or
// a tween's callback) starts at that frame's time: its first step is the next
// frame's, so a one-second delayed call fires together with a one-second
// timed routine made at the same moment. Slots of ended tweens are
// recycled only at the end of a frame's pass, once the list of running
// tweens has let go of them (so an entry of that list always names its own
// tween), never while one of their callbacks may still be on the stack.
//
// Game code uses the Tweens shortcuts (tweens.h) and the Tween handles; this
// class is what they call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;

namespace tweening {
struct Slot;
struct Extra;
Slot* LiveSlot(const Tween& handle);
}  // namespace tweening

// What a tween drives; decides how its start value is read and its value applied.
enum class TweenKind : uint8_t {
  Float,          // a float through a getter and a setter
  Vector,         // a 2-, 3- or 4-float value through a getter and a setter
  Callback,       // nothing: a delayed call, its duration is the wait
  Position,       // a transform's world position
  LocalPosition,  // a transform's local position
  Rotation,       // a transform's world rotation, the shortest way
  LocalRotation,  // a transform's local rotation, the shortest way
  LocalScale,     // a transform's local scale
  PunchScale,     // a swing of the local scale that ends where it began
  Path,           // the world position along a Catmull-Rom path through points
  Property,       // a value of an object type reached through two functions
  Sequence,       // a timeline of other tweens
};

class TweenManager final : public EngineSystem {
 public:
  // Reads and writes a property of the target of a Property tween (an engine
  // object, or a shared asset such as a material); the value travels in the
  // first components of a Vector4.
  using PropertyGetter = Vector4 (*)(void* target, const std::string& property);
  using PropertySetter = void (*)(void* target, const std::string& property, const Vector4& value);

  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of the running engine, or null when there is no engine.
  static TweenManager* Current();

  // Advances every running tween by this frame's time (scaled or real, per tween).
  void AfterUpdate() override;

  // --- settings --------------------------------------------------------
  // Room for this many tweens and sequences at once, made up front; more is
  // allowed: the manager grows and says so once in the log.
  void SetCapacity(int tweens, int sequences);
  // Tweens / sequences the manager has room for now (grows past the setting).
  int tweenCapacity() const { return _tweenCapacity; }
  int sequenceCapacity() const { return _sequenceCapacity; }
  // The ease of tweens that are given none (Ease::Unset resolves to it).
  Ease defaultEase() const { return _defaultEase; }
  void SetDefaultEase(Ease ease);

  // --- state -----------------------------------------------------------
  // Tweens alive now, nested ones included, sequences not.
  int activeTweens() const { return _liveTweens; }
  int activeSequences() const { return _liveSequences; }
  // Ends every tween (completing each first when asked); returns how many.
  int KillAll(bool complete = false);
  // Ends the tweens tied to `target`; returns how many.
  int Kill(const Object& target, bool complete = false);

  // --- creation, for the Tweens shortcuts --------------------------------
  Tween NewFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  Tween NewVector(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter, const Vector4& end,
                  float duration);
  // A float (kind Float) or `floats` floats (kind Vector) read and written in
  // place at `value`, which must outlive the tween.
  Tween NewInPlace(TweenKind kind, float* value, int floats, const Vector4& end, float duration);
  Tween NewTransform(TweenKind kind, Transform& target, const Vector4& end, float duration);
  Tween NewPunchScale(Transform& target, const Vector3& punch, float duration, int vibrato, float elasticity);
  Tween NewPath(Transform& target, std::vector<Vector3> waypoints, float duration, int resolution);
  // On an engine object: the getter and setter receive it as an Object*.
  Tween NewProperty(Object& target, PropertyGetter getter, PropertySetter setter, std::string property,
                    const Vector4& end, float duration);
  // On a shared asset, held weakly: the tween ends silently once the last owner lets go.
  Tween NewAssetProperty(std::weak_ptr<void> asset, PropertyGetter getter, PropertySetter setter, std::string property,
                         const Vector4& end, float duration);
  Tween NewDelayedCall(float delay, std::function<void()> action, bool ignoreTimeScale);
  Sequence NewSequence();

 private:
  // Kills (or completes) every top-level live tween for which `pick(slot)` holds.
  template <class Pick>
  int KillWhere(bool complete, Pick&& pick);
  friend class Tween;
  friend class Sequence;
  friend tweening::Slot* tweening::LiveSlot(const Tween& handle);
  using Slot = tweening::Slot;
  using Extra = tweening::Extra;
  // Where AddToSequence puts a tween on the timeline.
  enum class Placement : uint8_t {
    Append,  // at the current end
    Join,    // with the last thing added
    Insert,  // at a given time
  };
  struct ActiveEntry {
    Slot* slot;  // slots never move, so the frame can skip the chunk look-up
    // The slot's inPlace, set once: a float tween written in place takes
    // its first plain step from this entry and the slot's first cache line,
    // and the next ones from the lane.
    float* inPlace;
  };
  // The few fields a running float tween needs for a plain step, packed so
  // that the frame walks them in a line and leaves the slot alone (but for
  // the setter of one made with a setter). While the slot says inLane, the
  // position here is the tween's own; any other look at the slot first takes
  // it out of the lane (LeaveLane).
  struct LaneFloat {
    double position = 0.0;
    // The float written in place, or the slot's setter (viaSetter); null
    // when the tween is stepped from its slot.
    void* out = nullptr;
    float duration = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    bool viaSetter = false;
  };
  // The tweens one owner has made (with their generations; ended ones stay
  // until the list is next tidied). The frame checks each owner once, not
  // each tween, so the step of a running tween pays nothing for its owner.
  struct OwnerTweens {
    Ref<Component> owner;
    const detail::LifeToken* token;  // the key in _ownerIndex, kept alive by `owner`
    std::vector<std::pair<uint32_t, uint32_t>> tweens;
    size_t tidyAt;
  };
  static constexpr uint32_t kChunkShift = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkShift;

  Slot& SlotAt(uint32_t index);
  // The slot a handle names while its tween is alive, else null.
  Slot* Resolve(const Tween& handle);
  // The sequence behind `sequence` when it may still take items; logs why not otherwise.
  Slot* EditableSequence(const Sequence& sequence);
  uint32_t NewSlot(TweenKind kind, float duration);
  Extra& ExtraOf(Slot& slot);
  void Grow();
  void EnsureSlots(size_t count);
  void NoteCreated(TweenKind kind);

  void Advance(uint32_t index, float dt);
  void PrefetchAhead(size_t i, size_t count) const;
  void EnterLane(Slot& slot);
  // Gives the slot back its position and steps it from the slot again.
  void LeaveLane(Slot& slot);
  bool Startup(Slot& slot);
  // Its owner or its target has been destroyed (or its asset let go).
  bool TargetGone(const Slot& slot) const;
  Vector4 ReadStart(Slot& slot);
  void ResolveSpeed(Slot& slot);
  void BuildPath(Slot& slot);
  void ApplyAt(uint32_t index, float progress);
  void ApplyValue(Slot& slot, float eased, bool backward);
  float Eased(const Slot& slot, float progress) const;
  void SequenceGoto(uint32_t index, double position);
  void SequenceRewind(uint32_t index);
  void SequenceResetMarks(uint32_t index);
  void ChildGoto(uint32_t index, double local);
  double ChildSpan(Slot& child);

  void Finish(uint32_t index);
  void CompleteSlot(uint32_t index);
  void MarkDead(uint32_t index);
  // Ends a top-level tween from its handle: completed first when asked.
  void End(uint32_t index, bool complete);
  void ReleaseDeadSlots();
  void ReleaseIfIdle();
  // Runs one of a tween's callbacks with its owner as the running component.
  void Invoke(const Slot& slot, const std::function<void()>& action);
  void SetOwnerOf(uint32_t index, Component* owner);
  void NoteOwner(uint32_t index, Component& owner);
  // Ends, silently, the top-level tweens whose owner has been destroyed.
  void EndOrphans();

  // Handle operations.
  void AddToSequence(const Sequence& sequence, const Tween& tween, Placement where, double time);
  void AddCallbackToSequence(const Sequence& sequence, std::function<void()> action, bool atEnd, double time);
  void AddInterval(const Sequence& sequence, double seconds);

  std::vector<std::unique_ptr<Slot[]>> _chunks;
  std::vector<uint32_t> _free;       // slots ready for reuse, next one at the back
  std::vector<uint32_t> _dead;       // ended slots waiting to be recycled
  std::vector<ActiveEntry> _active;  // top-level tweens in creation order
  std::vector<LaneFloat> _lane;      // beside _active, entry for entry
  std::vector<std::unique_ptr<Extra>> _spareExtras;
  std::vector<OwnerTweens> _owners;
  std::unordered_map<const detail::LifeToken*, size_t> _ownerIndex;  // into _owners
  bool _activeDirty = false;
  int _creationFrame = -1;               // the frame in which the latest tween was made
  size_t _firstMadeInCreationFrame = 0;  // where that frame's tweens begin in _active
  bool _updating = false;
  int _callbackDepth = 0;
  int _tweenCapacity = 200;
  int _sequenceCapacity = 50;
  int _liveTweens = 0;
  int _liveSequences = 0;
  bool _loggedTweenGrowth = false;
  bool _loggedSequenceGrowth = false;
  Ease _defaultEase = Ease::OutQuad;
};

}  // namespace engine
