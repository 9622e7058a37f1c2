#pragma once
// Animator: plays the states of its controller asset and moves between them as
// its parameters change. Game code sets bools, floats, ints and triggers by name
// or by the name's hash (StringToHash, the same number in every run), asks for
// a state by name, and changes the playback speed. States advance and
// transitions are taken once per frame, after Update.

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/component.h"
#include "platform/serialization/binding.h"

namespace engine {

// Where one layer of an animator stands.
struct AnimatorStateInfo {
  // StringToHash of the state's name; 0 when the layer has no state.
  int shortNameHash = 0;
  // Passes through the clip so far: 0.5 is halfway through the first pass.
  float normalizedTime = 0.0f;
  // Seconds of one pass at speed 1.
  float length = 0.0f;
  // The state's own speed factor.
  float speed = 1.0f;
  bool loop = true;
  bool IsName(const std::string& name) const;
};

// A bound operation that runs when a state's clip reaches a time: a camera rig
// that switches its view halfway through a move, a sound on a fin stroke.
struct AnimationEvent {
  std::string state;  // the state whose clip carries it
  float time = 0.0f;  // seconds into one pass of the clip at speed 1
  Binding call;
};

class Animator final : public Behaviour {
 public:
  const char* TypeName() const override { return "Animator"; }

  // The controller asset played; may be shared by many animators.
  std::shared_ptr<const AnimatorController> runtimeAnimatorController;
  // Playback speed factor; 0 holds the pose.
  float speed = 1.0f;
  // Keep states and parameters while the object is inactive (otherwise they
  // start over from the controller's defaults when it comes back).
  bool keepAnimatorStateOnDisable = false;
  // Run as the clips play: once each time a state's playback passes the
  // event's time (a looping state once per pass, at most once per frame); an
  // event at 0 runs when the state is entered.
  std::vector<AnimationEvent> events;

  // A name's stable identifier (32-bit FNV-1a of its UTF-8 bytes).
  static int StringToHash(const std::string& name);

  // A parameter that is not in the controller (or is of a number kind the call
  // does not match) is logged once per animator and left alone. Bools and
  // triggers stand in for each other, so either call works on either kind.
  void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value, &name); }
  void SetBool(int id, bool value) { SetBool(id, value, nullptr); }
  bool GetBool(const std::string& name) const { return GetBool(StringToHash(name), &name); }
  bool GetBool(int id) const { return GetBool(id, nullptr); }
  void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value, &name); }
  void SetFloat(int id, float value) { SetFloat(id, value, nullptr); }
  float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name), &name); }
  float GetFloat(int id) const { return GetFloat(id, nullptr); }
  void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value, &name); }
  void SetInteger(int id, int value) { SetInteger(id, value, nullptr); }
  int GetInteger(const std::string& name) const { return GetInteger(StringToHash(name), &name); }
  int GetInteger(int id) const { return GetInteger(id, nullptr); }
  // A trigger stays set until a transition uses it or it is reset.
  void SetTrigger(const std::string& name) { SetBool(StringToHash(name), true, &name); }
  void SetTrigger(int id) { SetBool(id, true, nullptr); }
  void ResetTrigger(const std::string& name) { SetBool(StringToHash(name), false, &name); }
  void ResetTrigger(int id) { SetBool(id, false, nullptr); }
  bool HasParameter(int id) const;

  // Jumps to the first state of that name on `layer` (-1: on any layer), at
  // `normalizedTime`; a state already playing just continues unless a time is given.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);

  int layerCount() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The current state's name on `layer`; empty when there is none.
  std::string currentStateName(int layer = 0) const;
  // Back to the controller's defaults: parameters and every layer's default state.
  void Rebind();

  // Advances the states by `deltaTime` seconds and takes at most one transition
  // per layer (the engine calls it once per frame).
  void Advance(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

  static constexpr float kKeepTime = -1e30f;

 private:
  struct Param {
    std::string name;
    int hash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    int state = -1;  // index into the layer's states
    float normalizedTime = 0.0f;
    bool justEntered = true;  // its first advance since the state began: time 0 counts
  };

  void SetBool(int id, bool value, const std::string* name);
  bool GetBool(int id, const std::string* name) const;
  void SetFloat(int id, float value, const std::string* name);
  float GetFloat(int id, const std::string* name) const;
  void SetInteger(int id, int value, const std::string* name);
  int GetInteger(int id, const std::string* name) const;

  // Binds to the controller when it changed since the last call.
  void EnsureBound() const;
  Param* Find(int id, const std::string* name, const char* wanted) const;
  bool Holds(const AnimatorCondition& c) const;
  void Enter(size_t layer, int state, float normalizedTime);
  // Queues the events of `state` that playback from `from` to `to` (normalized) passed.
  void CollectEvents(const AnimatorState& state, float from, float to, bool fromIncluded);

  std::vector<Binding> _dueEvents;

  // Layer states, the first two inside the animator itself: nearly every
  // animator has one layer, and the per-frame advance then reads no memory of
  // its own beyond the animator.
  class LayerStates {
   public:
    size_t size() const { return _count; }
    void clear() {
      _count = 0;
      _more.clear();
    }
    void push_back(const LayerState& s) {
      if (_count < kInline) {
        _inline[_count] = s;
      } else {
        _more.push_back(s);
      }
      ++_count;
    }
    LayerState& operator[](size_t i) { return i < kInline ? _inline[i] : _more[i - kInline]; }
    const LayerState& operator[](size_t i) const { return i < kInline ? _inline[i] : _more[i - kInline]; }

   private:
    static constexpr size_t kInline = 2;
    std::array<LayerState, kInline> _inline {};
    std::vector<LayerState> _more;
    size_t _count = 0;
  };

  mutable std::shared_ptr<const AnimatorController> _bound;
  mutable LayerStates _layers;
  mutable std::vector<Param> _params;
  mutable std::set<int> _warned;
  mutable bool _rebindOnEnable = false;
  // Its place in the animation system's list while enabled, else -1.
  int32_t _systemSlot = -1;
  friend class AnimatorList;
};

}  // namespace engine
