#pragma once
// GameObject: a named thing in a scene with a transform, an ordered list of
// components, a tag, a layer and an active flag.
//
// Life cycle (the game relies on this order):
//  1. When an object is, or first becomes, active in the hierarchy, each of its
//     components in turn gets Awake and then, when enabled, OnEnable. While a
//     whole scene (or a copy) is being built, these are held back until every
//     object of it exists, so all of them have them before any Start.
//  2. Start runs once per component just before its first Update (at the start
//     of the next frame for objects made during a frame), only while enabled.
//  3. Activating / deactivating cascades to the children: OnEnable / OnDisable
//     for each enabled component whose activeInHierarchy changes. The flags
//     (activeSelf, activeInHierarchy, enabled, the hierarchy) change at once.
//  4. Destroy takes effect at the end of the frame: OnDisable, then OnDestroy,
//     children too; after that every Ref to the object or its components is empty.
//  5. An object made, activated or given a component outside the life-cycle
//     hooks (in Start, Update, FixedUpdate, LateUpdate, a routine, a contact
//     callback, a tween callback, a button click, or outside any hook) gets its
//     Awake / OnEnable before that call returns, so a spawner can set up what it
//     just switched on.
//  6. Life-cycle hooks never nest for one component: its Awake returns before
//     its OnEnable runs. The hooks that work done inside Awake, OnEnable,
//     OnDisable or OnDestroy calls for (adding a component, activating,
//     reparenting, enabling) wait until that hook returns, then run in the
//     order the work was done.
//  7. Once an object or a component is marked for destruction its components
//     get no further OnEnable, Start, Update, FixedUpdate or LateUpdate.
//  8. Destruction follows the hierarchy as it stands after each OnDisable and
//     OnDestroy: an object moved out of the dying tree in one of them survives
//     (and is switched on again if its new place is active); one made under the
//     dying tree, or moved into it, dies with it.
//
// Scene loads: an object survives a load exactly when it sits in the surviving
// scene (survivesSceneLoads). DontDestroyOnLoad moves the object's root there;
// parenting under an object of another scene moves the object, with its
// children, into that scene, and a child taken out to the root stays in the
// scene it was in. Objects made while a scene is being torn down for a load
// are destroyed with it and never run a hook.

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // Makes an empty active object at the root of the active scene.
  static GameObject* Create(const std::string& name = "GameObject");
  // Makes an object under `parent` (local pose zero), or at the root when null.
  static GameObject* Create(const std::string& name, Transform* parent);

  // Copies `original` with all its children and components; references that
  // pointed inside the original point inside the copy. The copy keeps the
  // original's local pose under `parent` (or its world pose at the root).
  // A component of a registered class is made new by the registry's factory
  // and given the original's registered fields and enabled flag, as a scene
  // file would set them: its private state (tween handles, timers, callbacks,
  // counters) starts as a new component's. A component of a class that is not
  // registered (a test's helper, say) is copied with its copy constructor,
  // which copies whatever that class lets it, then its RemapReferences runs.
  // Defined beside the registry (serialization/instantiate.cpp), which it reads.
  static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  static GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const override { return _name; }
  void SetName(const std::string& name) { _name = name; }
  const std::string& tag() const { return _tag; }
  void SetTag(const std::string& tag) { _tag = tag; }
  bool CompareTag(const std::string& tag) const { return _tag == tag; }
  // Layer 0..31; the names come from the build settings.
  int layer() const { return _layer; }
  void SetLayer(int layer);
  // Counts layer changes on any object, so that a system caching layers
  // knows when to look again.
  static uint64_t layerChanges() { return s_layerChanges; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool value);

  Transform& transform() { return *_transform; }
  const Transform& transform() const { return *_transform; }
  Scene* scene() const { return _scene; }
  // True when the object sits in the surviving scene (see the notes above).
  bool survivesSceneLoads() const;

  // --- components ------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = Component::Create<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentInstance(std::move(c));
    return raw;
  }
  // Adds a component made by Component::Create (or a registry factory).
  Component* AddComponentInstance(std::unique_ptr<Component> component);

  // An object with many components remembers what each type's look-up found
  // until its components change, so that waking each of them, when each looks
  // around, does not grow with how many there are.
  template <class T>
  T* GetComponent() const {
    if (_components.size() <= kLookupScanLimit) return ScanFor<T>();
    void* found = nullptr;
    if (FindLookup(LookupKey<T>(), found)) return static_cast<T*>(found);
    T* scanned = ScanFor<T>();
    KeepLookup(LookupKey<T>(), scanned);
    return scanned;
  }
  // Components looked at by GetComponent on any object, in all: what shows
  // that a look-up does not grow with the components an object holds.
  static uint64_t componentsExamined() { return s_componentsExamined; }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
  }
  // Adds this object's live components of type T to `out`, keeping what it holds.
  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyQueued) out.push_back(t);
  }
  // First match on this object or its descendants (depth first, in child order);
  // inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    Visit(includeInactive, [&](const GameObject& go) {
      go.AppendComponents(out);
      return true;
    });
  }
  // First match on this object or its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = _transform; t; t = t->parent()) {
      const GameObject& go = t->gameObject();
      if (!includeInactive && !go.activeInHierarchy()) continue;
      if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  // The hooks (HookBits) that at least one of the components overrides.
  uint32_t componentHooks() const { return _componentHooks; }

  // Runs the bindable operation `operation` (as registered with the component
  // registry) on every component of this object that offers it, in component
  // order, enabled or not, each as the running component; an error is logged
  // when none does.
  void SendMessage(const std::string& operation);

  // --- look-ups across the open scenes -----------------------------------
  // First active object with this name (a path "A/B" walks from a root).
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  // Depth-first walk of this object and its descendants in hierarchy order;
  // `fn` returns false to stop. Inactive subtrees are skipped unless asked.
  template <class Fn>
  bool Visit(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !_activeInHierarchy) return true;
    if (!fn(*this)) return false;
    for (size_t i = 0; i < _transform->children().size(); ++i) {
      if (!_transform->children()[i]->gameObject().Visit(includeInactive, fn)) return false;
    }
    return true;
  }

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend void DontDestroyOnLoad(GameObject&);
  explicit GameObject(std::string name);

  static constexpr size_t kLookupScanLimit = 16;  // fewer components: a scan is cheaper than remembering
  template <class T>
  T* ScanFor() const {
    for (const auto& c : _components) {
      ++s_componentsExamined;
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyQueued) return t;
    }
    return nullptr;
  }
  // One address per type asked for, the key of its remembered answer.
  template <class T>
  static const void* LookupKey() {
    static const char key = 0;
    return &key;
  }
  bool FindLookup(const void* key, void*& found) const;
  void KeepLookup(const void* key, void* found) const;
  // Forgets the remembered answers: a component came, or is going.
  void ForgetLookups() const {
    if (_lookupsCached) DropLookups();
  }
  void DropLookups() const;

  std::string _name;
  std::string _tag = "Untagged";
  static inline uint64_t s_layerChanges = 0;
  static inline uint64_t s_componentsExamined = 0;
  int _layer = 0;
  uint32_t _componentHooks = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;  // set when the object joins its scene
  bool _destroyQueued = false;
  bool _pendingBuildSync : 1 = false;
  bool _destroyRequested : 1 = false;       // Destroy was called on it, not only on an ancestor
  bool _holdsRoutines : 1 = false;          // it has started a routine at some time
  mutable bool _lookupsCached : 1 = false;  // GetComponent keeps answers for it (see FindLookup)
  uint8_t _teardownStage = 0;               // how far the destruction of its tree has got with it
  uint32_t _engineSlot = 0;                 // its place in the engine's object list
  uint32_t _rootSlot = 0;                   // its place in the scene's root list while it is a root
  Transform* _transform = nullptr;          // also the first entry of _components
  std::vector<std::unique_ptr<Component>> _components;
  Scene* _scene = nullptr;
};

// Moves the root of `object`, with all its children, into the surviving scene.
void DontDestroyOnLoad(GameObject& object);

// Every live component of type T in the open scenes, in hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// The same into `out` (emptied first), so that a caller that asks every frame
// keeps one buffer and allocates nothing once it is big enough.
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "platform/scene.h"

namespace engine {
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  out.clear();
  SceneManager::ForEachRoot(
      [&out, includeInactive](GameObject& root) { root.AppendComponentsInChildren(out, includeInactive); });
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  FindObjectsOfType(out, includeInactive);
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  SceneManager::ForEachRoot([&](GameObject& root) {
    if (!found) found = root.GetComponentInChildren<T>(includeInactive);
  });
  return found;
}
}  // namespace engine

namespace engine {
template <class T>
T* Component::GetComponent() const {
  if (!CheckAttached("GetComponent")) return nullptr;
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  if (!CheckAttached("GetComponentInParent")) return nullptr;
  return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  if (!CheckAttached("GetComponentInChildren")) return nullptr;
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
}  // namespace engine
