/*
 * Plays the state machines of the enabled animators and fires the events they pass. OnEnable and
 * OnDisable add an animator to and remove it from a list that AnimationSystem walks after Update,
 * calling Advance on each. Advance moves the time of each layer, collects due events, takes at
 * most one transition per layer and invokes the events last. Parameters and layer states are
 * working copies that EnsureBound makes from the controller on first need, so setters and queries
 * work before the first frame. Parameters and Play match names by hash, transitions and events by
 * text.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"

namespace engine {

// The enabled animators, in the order they were enabled. An animator joins in
// OnEnable and leaves in OnDisable (which always comes before it is freed), so
// the list holds no disabled or dead animator and needs no check per frame.
// Leaving empties the slot; the list closes up between frames, so enabling and
// disabling cost the same for one animator as for ten thousand.
class AnimatorList {
 public:
  void Add(Animator& a) {
    if (Holds(a)) return;
    a._systemSlot = static_cast<int32_t>(_items.size());
    _items.push_back(&a);
  }
  void Remove(Animator& a) {
    if (!Holds(a)) return;
    // Emptied, not erased: erasing would shift later animators during a running Advance and make
    // their stored slots wrong.
    _items[static_cast<size_t>(a._systemSlot)] = nullptr;
    a._systemSlot = -1;
    _holes = true;
  }
  // Advances every animator enabled when the pass began; one that a state
  // change disables is skipped, one it enables waits for the next frame.
  void Advance(float dt) {
    // Must come before the count is taken and never inside the loop, because it moves entries to
    // new slots.
    Compact();
    const size_t count = _items.size();
    constexpr size_t kAhead = 8;  // animators live all over the heap: ask for the next ones early
    // Goes by index because an Add during the pass may reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) Fetch(_items[i + kAhead]);
      if (Animator* a = _items[i]) a->Advance(dt);
    }
  }

 private:
  // The lines an advance reads: the controller and speed, the events, the bound controller and layer states.
  static void Fetch(const Animator* a) {
    if (!a) return;
    __builtin_prefetch(&a->runtimeAnimatorController);
    __builtin_prefetch(&a->events);
    __builtin_prefetch(&a->_bound);
    __builtin_prefetch(&a->_layers);
  }
  // The slot number alone proves nothing; the entry there must also point back at this animator.
  // This makes a repeated Add or Remove harmless.
  bool Holds(const Animator& a) const {
    const auto slot = static_cast<size_t>(a._systemSlot);
    return a._systemSlot >= 0 && slot < _items.size() && _items[slot] == &a;
  }
  // Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], and C's slot goes
  // from 2 to 1. Writing never overtakes reading, as `out` grows no faster than the loop.
  void Compact() {
    if (!_holes) return;
    size_t out = 0;
    for (Animator* a : _items) {
      if (!a) continue;
      a->_systemSlot = static_cast<int32_t>(out);
      _items[out++] = a;
    }
    _items.resize(out);
    _holes = false;
  }
  std::vector<Animator*> _items;
  bool _holes = false;
};

namespace {

// Advances every enabled animator after Update, in the order they were enabled.
class AnimationSystem final : public EngineSystem {
 public:
  AnimatorList animators;
  void AfterUpdate() override { animators.Advance(Time::deltaTime()); }
};
const SystemRegistration<AnimationSystem> kRegister(250);

using PT = AnimatorControllerParameterType;

// Triggers keep their value in the same field as bools and are set the same way. They differ in
// that a taken transition clears them.
bool IsBoolLike(PT t) { return t == PT::Bool || t == PT::Trigger; }

}  // namespace

bool AnimatorStateInfo::IsName(const std::string& name) const { return Animator::StringToHash(name) == shortNameHash; }

// 32-bit FNV-1a over the bytes of the name. The bytes are read as unsigned because a signed char
// above 127 would be sign-extended and change the hash. The result may be negative, so no sign can
// serve as a marker for "no id".
int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::OnEnable() {
  // Rebinding waits until here, so the last state can still be queried while the animator is
  // disabled. Parameters set in that time are lost when the rebind restores the defaults.
  if (_rebindOnEnable) {
    _rebindOnEnable = false;
    Rebind();
  }
  Engine::Get().System<AnimationSystem>().animators.Add(*this);
}

void Animator::OnDisable() {
  Engine::Get().System<AnimationSystem>().animators.Remove(*this);
  if (!keepAnimatorStateOnDisable) _rebindOnEnable = true;
}

// Const because the getters need it too; it only fills cached members. Everything that reads
// _params or _layers relies on this having run first.
void Animator::EnsureBound() const {
  if (_bound == runtimeAnimatorController) return;
  _bound = runtimeAnimatorController;
  _params.clear();
  _layers.clear();
  if (!_bound) return;
  for (const auto& p : _bound->parameters) {
    Param q;
    q.name = p.name;
    q.hash = StringToHash(p.name);
    q.type = p.type;
    q.f = p.defaultFloat;
    q.i = p.defaultInt;
    // A trigger starts unset even if its default says true; otherwise it could cause a transition
    // nobody asked for.
    q.b = p.type == PT::Trigger ? false : p.defaultBool;
    _params.push_back(q);
  }
  for (const auto& layer : _bound->layers) {
    LayerState s;
    if (!layer.states.empty()) {
      // The first state is the fallback; the loop replaces it when defaultState names a state.
      s.state = 0;
      for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == layer.defaultState) s.state = static_cast<int>(i);
    }
    // A layer without states gets an entry too, since _layers and the controller's layers share
    // one index.
    _layers.push_back(s);
  }
}

void Animator::Rebind() {
  // With _bound cleared, EnsureBound sees a changed controller and builds parameters and layers
  // anew from its defaults.
  _bound.reset();
  EnsureBound();
}

// Looks up by id alone; `wanted` only words the warning, so callers check the type themselves. The
// pointer goes into _params and is good only until the next rebind.
Animator::Param* Animator::Find(int id, const std::string* name, const char* wanted) const {
  EnsureBound();
  for (auto& p : _params)
    if (p.hash == id) return &p;
  // One set serves this warning and the wrong-type ones in the setters, so an id is reported once,
  // not every frame.
  if (_warned.insert(id).second) {
    const std::string what = name ? "'" + *name + "'" : "with hash " + std::to_string(id);
    if (!_bound) {
      Debug::LogWarning("Animator has no controller; parameter " + what + " is ignored", &gameObject());
    } else {
      Debug::LogWarning(
          std::string(wanted) + " parameter " + what + " does not exist in controller '" + _bound->name + "'",
          &gameObject());
    }
  }
  return nullptr;
}

bool Animator::HasParameter(int id) const {
  EnsureBound();
  return std::any_of(_params.begin(), _params.end(), [id](const Param& p) { return p.hash == id; });
}

void Animator::SetBool(int id, bool value, const std::string* name) {
  if (Param* p = Find(id, name, "Bool")) {
    if (IsBoolLike(p->type)) {
      p->b = value;
    } else if (_warned.insert(id).second) {
      Debug::LogWarning("Parameter '" + p->name + "' is a number, not a bool or trigger", &gameObject());
    }
  }
}

bool Animator::GetBool(int id, const std::string* name) const {
  const Param* p = Find(id, name, "Bool");
  // A parameter of the wrong type reads as false without a warning; only a missing one is
  // reported, by Find. The float and int getters do the same with 0.
  return p && IsBoolLike(p->type) && p->b;
}

void Animator::SetFloat(int id, float value, const std::string* name) {
  if (Param* p = Find(id, name, "Float")) {
    // Numbers are not converted: setting a float on an int parameter changes nothing, and
    // SetInteger on a float parameter likewise.
    if (p->type == PT::Float) {
      p->f = value;
    } else if (_warned.insert(id).second) {
      Debug::LogWarning("Parameter '" + p->name + "' is not a float", &gameObject());
    }
  }
}

float Animator::GetFloat(int id, const std::string* name) const {
  const Param* p = Find(id, name, "Float");
  return p && p->type == PT::Float ? p->f : 0.0f;
}

void Animator::SetInteger(int id, int value, const std::string* name) {
  if (Param* p = Find(id, name, "Int")) {
    if (p->type == PT::Int) {
      p->i = value;
    } else if (_warned.insert(id).second) {
      Debug::LogWarning("Parameter '" + p->name + "' is not an int", &gameObject());
    }
  }
}

int Animator::GetInteger(int id, const std::string* name) const {
  const Param* p = Find(id, name, "Int");
  return p && p->type == PT::Int ? p->i : 0;
}

int Animator::layerCount() const {
  EnsureBound();
  return static_cast<int>(_layers.size());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  EnsureBound();
  AnimatorStateInfo info;
  // An unknown layer gives the default info instead of an error, as does a layer with no state.
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return info;
  const LayerState& ls = _layers[static_cast<size_t>(layer)];
  if (ls.state < 0) return info;
  const AnimatorState& s = _bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)];
  info.shortNameHash = StringToHash(s.name);
  // Keeps growing in a looping state: 2.5 means halfway through the third pass.
  info.normalizedTime = ls.normalizedTime;
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

std::string Animator::currentStateName(int layer) const {
  EnsureBound();
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) return {};
  const LayerState& ls = _layers[static_cast<size_t>(layer)];
  if (ls.state < 0) return {};
  return _bound->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(ls.state)].name;
}

void Animator::Enter(size_t layer, int state, float normalizedTime) {
  _layers[layer].state = state;
  _layers[layer].normalizedTime = normalizedTime;
  // Makes the next CollectEvents include its starting point, so an event exactly at the entry time
  // fires.
  _layers[layer].justEntered = true;
}

// Queues the events passed between `from` and `to`, both counted in passes. For a looping state
// with an event at 0.25, a step from 0.75 to 1.5 gives ceil(0.5) = 1, so the place is 1.25 and it
// fires. An event is queued at most once per call.
void Animator::CollectEvents(const AnimatorState& state, float from, float to, bool fromIncluded) {
  if (!(state.length > 0.0f) || !std::isfinite(from) || !std::isfinite(to) || to < from) return;
  for (const AnimationEvent& e : events) {
    if (e.state != state.name) continue;
    const float at = e.time / state.length;  // the event's place in one pass
    if (!(at >= 0.0f && at <= 1.0f)) continue;
    // Its first place at or after `from`: in this pass, or a looping state's next one.
    float place = state.loop ? at + std::ceil(from - at) : at;
    // The starting point belongs to the previous step unless the state was just entered. Without
    // this a finished state resting at 1.0 would fire its end event every frame.
    if (place < from || (place == from && !fromIncluded)) {
      if (!state.loop) continue;
      place += 1.0f;
    }
    if (place <= to) _dueEvents.push_back(e.call);
  }
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  EnsureBound();
  const int hash = StringToHash(stateName);
  for (size_t l = 0; l < _layers.size(); ++l) {
    // A negative layer searches all layers, and the first one that has the state plays it.
    if (layer >= 0 && static_cast<size_t>(layer) != l) continue;
    const auto& states = _bound->layers[l].states;
    for (size_t s = 0; s < states.size(); ++s) {
      if (StringToHash(states[s].name) != hash) continue;
      const bool same = _layers[l].state == static_cast<int>(s);
      // Asking for the state already playing, without a time, lets it run on; an explicit time
      // enters it again.
      if (same && normalizedTime == kKeepTime) return;
      Enter(l, static_cast<int>(s), normalizedTime == kKeepTime ? 0.0f : normalizedTime);
      return;
    }
  }
  Debug::LogWarning("Animator.Play: state '" + stateName + "' could not be found", &gameObject());
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
  EnsureBound();
  for (size_t l = 0; l < _layers.size(); ++l) {
    if (layer >= 0 && static_cast<size_t>(layer) != l) continue;
    // Turns the hash back into a name and passes it on, so the rules for restarting live in one
    // overload.
    for (const auto& s : _bound->layers[l].states)
      if (StringToHash(s.name) == stateNameHash) return Play(s.name, static_cast<int>(l), normalizedTime);
  }
  Debug::LogWarning("Animator.Play: state with hash " + std::to_string(stateNameHash) + " could not be found",
                    &gameObject());
}

bool Animator::Holds(const AnimatorCondition& c) const {
  const int id = StringToHash(c.parameter);
  const Param* p = nullptr;
  for (const auto& q : _params)
    if (q.hash == id) p = &q;
  // An unknown parameter fails every mode, including IfNot and NotEqual.
  if (!p) return false;
  switch (c.mode) {
    case AnimatorConditionMode::If: return IsBoolLike(p->type) && p->b;
    case AnimatorConditionMode::IfNot: return IsBoolLike(p->type) && !p->b;
    case AnimatorConditionMode::Greater:
      return p->type == PT::Float ? p->f > c.threshold : (p->type == PT::Int && p->i > c.threshold);
    case AnimatorConditionMode::Less:
      return p->type == PT::Float ? p->f < c.threshold : (p->type == PT::Int && p->i < c.threshold);
    // Compared in double: every int is exact there, and a threshold beyond the
    // int range simply equals no int instead of being cast out of range.
    case AnimatorConditionMode::Equals:
      return p->type == PT::Int && static_cast<double>(p->i) == std::trunc(static_cast<double>(c.threshold));
    case AnimatorConditionMode::NotEqual:
      return p->type == PT::Int && static_cast<double>(p->i) != std::trunc(static_cast<double>(c.threshold));
  }
  return false;
}

void Animator::Advance(float deltaTime) {
  if (_bound != runtimeAnimatorController) EnsureBound();
  if (!_bound) return;
  // A speed that is not finite stops time instead of spoiling normalizedTime for good; transitions
  // are still checked.
  const float step = std::isfinite(speed) ? deltaTime * speed : 0.0f;
  for (size_t l = 0; l < _layers.size(); ++l) {
    LayerState& ls = _layers[l];
    if (ls.state < 0) continue;
    const AnimatorControllerLayer& layer = _bound->layers[l];
    const AnimatorState& current = layer.states[static_cast<size_t>(ls.state)];
    const float before = ls.normalizedTime;
    // Seconds become passes: a step of 0.5 at state speed 1 in a state of length 2 adds 0.25.
    if (current.length > 0.0f) ls.normalizedTime += step * current.speed / current.length;
    // A state that does not loop stops at 1.0, so an exit time above 1 is never reached in it.
    if (!current.loop) ls.normalizedTime = std::min(ls.normalizedTime, 1.0f);
    // Before the transitions, so events up to this point still fire when the state is left in the
    // same frame.
    if (!events.empty()) CollectEvents(current, before, ls.normalizedTime, ls.justEntered);
    ls.justEntered = false;

    // Transitions from any state come first; they never re-enter the state
    // that is playing, so a held bool does not restart it every frame.
    const AnimatorStateTransition* taken = nullptr;
    // Pass 0 looks at transitions from any state, pass 1 at those from the current state; the
    // first that fits ends the search.
    for (int pass = 0; pass < 2 && !taken; ++pass) {
      for (const auto& t : layer.transitions) {
        if (pass == 0 ? !t.from.empty() : t.from != current.name) continue;
        if (pass == 0 && t.to == current.name) continue;
        // With neither a condition nor an exit time there is nothing to wait for, so such a
        // transition is never taken.
        if (t.conditions.empty() && !t.hasExitTime) continue;
        if (t.hasExitTime && ls.normalizedTime < t.exitTime) continue;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); })) continue;
        taken = &t;
        break;
      }
    }
    if (!taken) continue;
    // Only the taken transition uses up its triggers; one that did not fit leaves them set. Layers
    // share the parameters, so a trigger used here is already unset for the layers after this one.
    for (const auto& c : taken->conditions) {
      const int id = StringToHash(c.parameter);
      for (auto& p : _params)
        if (p.hash == id && p.type == PT::Trigger) p.b = false;
    }
    for (size_t s = 0; s < layer.states.size(); ++s)
      if (layer.states[s].name == taken->to) Enter(l, static_cast<int>(s), 0.0f);
  }
  if (_dueEvents.empty()) return;
  // Run once the states stand: an event's operation may play another state.
  std::vector<Binding> due;
  // Swapped out because a call may lead back into this animator and add to _dueEvents, which must
  // not change under the loop.
  due.swap(_dueEvents);
  for (const Binding& call : due) call.Invoke();
  due.clear();
  // Hands the emptied buffer back to save an allocation next time, unless new events were queued
  // meanwhile.
  if (_dueEvents.empty()) _dueEvents.swap(due);
}

}  // namespace engine
