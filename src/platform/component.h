#pragma once
// Component and Behaviour: the pieces attached to a game object.
//
// Game components derive from Behaviour and override the hooks they need. The
// engine only visits a component for Update / FixedUpdate / LateUpdate when its
// class overrides that hook (found at compile time by AddComponent), so a
// component without an Update costs nothing per frame; contact news goes only
// to objects with a component that overrides the matching hook.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collision;
class CloneMap;
class Component;

namespace detail {
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c);
}  // namespace detail

// Which per-frame and contact hooks a component class overrides.
enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookTriggerStay = 1u << 4,
  kHookTriggerExit = 1u << 5,
  kHookCollisionEnter = 1u << 6,
  kHookContacts = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit | kHookCollisionEnter,
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other) {}
  ~Component() override;

  // The object the component is on. A component made by Create and not yet
  // added has none (see attached()); these two may only be asked once it has.
  GameObject& gameObject() const {
    assert(_gameObject && "the component is not on an object yet");
    return *_gameObject;
  }
  Transform& transform() const;
  // False for a component made by Create and not yet added to an object: the
  // calls that reach the object (SetEnabled, StartRoutine, GetComponent...) are
  // then refused with a log line.
  bool attached() const { return _gameObject != nullptr; }
  const std::string& name() const override;
  // The component's registered type name (the class name for engine and game components).
  virtual const char* TypeName() const { return "Component"; }

  // True when the component takes part in the frame: its object is active in the
  // hierarchy and, for a behaviour, it is enabled.
  bool isActiveAndEnabled() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Life-cycle hooks; game_object.h tells their order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}

  // A copy made with the copy constructor (set up by AddComponent): what
  // Instantiate uses for a class the registry does not know.
  std::unique_ptr<Component> Clone() const { return _cloner ? _cloner(*this) : nullptr; }
  // Called on every fresh copy so that references into the copied hierarchy
  // can be pointed at the copy's own objects. Registered reference fields are
  // remapped already; an unregistered class remaps the ones it keeps itself.
  virtual void RemapReferences(const CloneMap&) {}

  // A new component of type T with its hook bits and copier set up; what
  // AddComponent<T> and the component registry's factories use.
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args);

  // The component whose hook, routine, contact news or bound operation is
  // running now (the innermost one), or null outside all of them. What a
  // component starts there (a tween, for one) can be tied to it.
  static Component* Running() { return s_running; }

  // --- engine internals -------------------------------------------------
  uint32_t hookBits() const { return _hooks; }
  bool awoken() const { return _awoken; }
  bool started() const { return _started; }

 protected:
  // True when the component is on an object; otherwise logs that `operation`
  // is refused.
  bool CheckAttached(const char* operation) const;
  // Behaviour overrides this; a plain component is always enabled.
  virtual bool EnabledFlag() const { return true; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  template <class T>
  friend std::unique_ptr<Component> detail::CloneAs(const Component&);
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  GameObject* _gameObject = nullptr;
  Cloner _cloner = nullptr;
  uint32_t _hooks = 0;
  bool _awoken = false;
  bool _started = false;
  bool _startQueued = false;
  bool _enabledNotified = false;  // OnEnable sent and OnDisable not yet
  bool _destroyQueued = false;
  bool _toldDestroyed = false;  // OnDestroy sent: no hook ever again
  int32_t _updateSlot = -1;
  int32_t _fixedSlot = -1;
  int32_t _lateSlot = -1;

  friend class RunningScope;
  static inline Component* s_running = nullptr;
};

// Marks `component` as the running one (Component::Running) for
// its lifetime; scopes nest, and the previous one is restored on the way out.
class RunningScope {
 public:
  explicit RunningScope(Component* component) : _previous(Component::s_running) { Component::s_running = component; }
  ~RunningScope() { Component::s_running = _previous; }
  // Names another component as the running one, for a pass over many.
  void Switch(Component* component) const { Component::s_running = component; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  Component* _previous;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), _enabled(other._enabled) {}

  bool enabled() const { return _enabled; }
  // Enabling / disabling sends OnEnable / OnDisable when the object is active.
  void SetEnabled(bool value);

  // Timed routines: run `action` once after `seconds` of scaled game time (or of
  // real time for the unscaled form). A routine belongs to this behaviour's
  // object: deactivating or destroying the object ends it.
  uint64_t StartRoutine(float seconds, std::function<void()> action);
  uint64_t StartRoutineUnscaled(float seconds, std::function<void()> action);
  // Runs `action` at the end of the current frame, after LateUpdate.
  uint64_t StartRoutineEndOfFrame(std::function<void()> action);
  void StopRoutine(uint64_t id);
  void StopAllRoutines();

 protected:
  bool EnabledFlag() const override { return _enabled; }

 private:
  bool _enabled = true;
};

// The hooks a class overrides, decided at compile time: taking the address of
// T::Update names Component::Update unless T (or a base between) declares one.
template <class T>
constexpr uint32_t HookBitsOf() {
  using Frame = void (Component::*)();
  using Trigger = void (Component::*)(Collider&);
  uint32_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), Frame>) bits |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Frame>) bits |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Frame>) bits |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Trigger>) bits |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), Trigger>) bits |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), Trigger>) bits |= kHookTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(Collision&)>)
    bits |= kHookCollisionEnter;
  return bits;
}

namespace detail {
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    // A copy is a T like its original: same hooks, and copyable in turn.
    auto copy = std::make_unique<T>(static_cast<const T&>(c));
    copy->_hooks = HookBitsOf<T>();
    copy->_cloner = &CloneAs<T>;
    return copy;
  } else {
    return nullptr;
  }
}
}  // namespace detail

template <class T, class... Args>
std::unique_ptr<T> Component::Create(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  component->_hooks = HookBitsOf<T>();
  component->_cloner = &detail::CloneAs<T>;
  return component;
}

}  // namespace engine
