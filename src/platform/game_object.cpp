/*
 * Builds objects, attaches components to them, and searches the open scenes by name or tag.
 * Creating an object and adding a component both finish the links and lists first and call
 * Engine::SyncLifecycle last, so hooks run from there meet a complete object. Remembered
 * GetComponent answers sit in one table outside the objects, and each object's _lookupsCached flag
 * tells whether it has an entry there.
 */
#include "platform/game_object.h"

#include <unordered_map>

#include "platform/clone_map.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

// The Transform is attached by hand because AddComponentInstance refuses one. Being first in
// _components, it is also the last to go in the destructor.
GameObject::GameObject(std::string name) : _name(std::move(name)) {
  auto t = Component::Create<Transform>();
  t->_gameObject = this;
  _transform = t.get();
  _components.push_back(std::move(t));
}

GameObject::~GameObject() {
  // The table is keyed by address: an entry left behind would be met by a later object at the same
  // address once that one starts keeping answers.
  ForgetLookups();
  // Components go before the object, last added first.
  while (!_components.empty()) _components.pop_back();
}

namespace {
// What GetComponent found on objects with many components, by object, then by
// the type asked for (few per object).
using Lookups = std::vector<std::pair<const void*, void*>>;
// Allocated once and never freed, so objects destroyed during program exit can still erase their
// entries.
std::unordered_map<const GameObject*, Lookups>& LookupTable() {
  static auto* table = new std::unordered_map<const GameObject*, Lookups>();
  return *table;
}
}  // namespace

// The result says whether an answer is remembered, `found` what it was: true with a null `found`
// means an earlier scan met no such component.
bool GameObject::FindLookup(const void* key, void*& found) const {
  if (!_lookupsCached) return false;
  const auto it = LookupTable().find(this);
  if (it == LookupTable().end()) return false;
  for (const auto& [k, v] : it->second) {
    if (k != key) continue;
    found = v;
    return true;
  }
  return false;
}

// Appends without checking for the key, so call it only after FindLookup has missed.
void GameObject::KeepLookup(const void* key, void* found) const {
  LookupTable()[this].emplace_back(key, found);
  _lookupsCached = true;
}

void GameObject::DropLookups() const {
  LookupTable().erase(this);
  _lookupsCached = false;
}

GameObject* GameObject::Create(const std::string& name) { return Create(name, nullptr); }

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  Engine& engine = Engine::Get();
  std::unique_ptr<GameObject> owned(new GameObject(name));
  GameObject* go = owned.get();
  engine.Adopt(std::move(owned));
  if (parent) {
    go->_scene = parent->gameObject()._scene;
    go->_transform->_parent = parent;
    parent->_children.push_back(go->_transform);
  } else {
    go->_scene = &engine.activeScene();
    go->_scene->AddRoot(*go);
  }
  // Made in a scene on its way out (by a hook of the teardown): it goes too,
  // without ever waking.
  if (go->_scene && go->_scene->_unloading) engine.QueueDestroy(*go);
  engine.SyncLifecycle(*go);
  return go;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError("A layer must be between 0 and 31, not " + std::to_string(layer), this);
    return;
  }
  if (_layer == layer) return;
  _layer = layer;
  // Reached only on a real change: from layer 0, setting 5 twice counts once, and 32 is refused
  // above.
  ++s_layerChanges;
}

void GameObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  Engine::Get().SyncLifecycle(*this);
}

bool GameObject::survivesSceneLoads() const {
  // Every object of a tree is in its root's scene.
  return _scene && _scene == &SceneManager::DontDestroyOnLoadScene();
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  if (dynamic_cast<Transform*>(component.get())) {
    Debug::LogError("An object has exactly one Transform", this);
    return nullptr;
  }
  Component* raw = component.get();
  raw->_gameObject = this;
  // A remembered null would hide the new component, so the answers are dropped before it joins the
  // list.
  ForgetLookups();
  _componentHooks |= raw->hookBits();
  _components.push_back(std::move(component));
  Engine::Get().SyncLifecycle(*this);
  return raw;
}

namespace {
GameObject* FindFirst(const std::function<bool(const GameObject&)>& match) {
  GameObject* found = nullptr;
  SceneManager::ForEachRoot([&](GameObject& root) {
    if (found) return;
    root.Visit(false, [&](const GameObject& go) {
      if (match(go)) found = const_cast<GameObject*>(&go);
      return found == nullptr;
    });
  });
  return found;
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return FindFirst([&](const GameObject& go) { return go.name() == name; });
  // A path: first segment names a root, the rest walks down its children.
  const std::string rootName = name.substr(0, slash);
  GameObject* found = nullptr;
  // "A/B/C" looks for "B/C" under each active root named "A"; when the first such root lacks it,
  // the next is tried.
  SceneManager::ForEachRoot([&](GameObject& root) {
    if (found || !root.activeInHierarchy() || root.name() != rootName) return;
    if (Transform* t = root.transform().Find(name.substr(slash + 1)); t && t->gameObject().activeInHierarchy())
      found = &t->gameObject();
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  return FindFirst([&](const GameObject& go) { return go.CompareTag(tag); });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  SceneManager::ForEachRoot([&](GameObject& root) {
    root.Visit(false, [&](const GameObject& go) {
      if (go.CompareTag(tag)) out.push_back(const_cast<GameObject*>(&go));
      return true;
    });
  });
  return out;
}

void DontDestroyOnLoad(GameObject& object) {
  Transform* root = object.transform().root();
  GameObject& go = root->gameObject();
  Scene& surviving = SceneManager::DontDestroyOnLoadScene();
  if (go.scene() == &surviving) return;
  // _rootSlot holds a single place, so the object leaves its old root list before joining the new
  // one.
  if (go.scene()) go.scene()->RemoveRoot(go);
  surviving.AddRoot(go);
  // Inactive descendants are visited too, or their _scene would still point to the old scene.
  go.Visit(true, [&](const GameObject& g) {
    const_cast<GameObject&>(g)._scene = &surviving;
    return true;
  });
}

}  // namespace engine
