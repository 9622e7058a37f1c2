#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/log.h"
#include "platform/paths.h"

namespace engine {

Engine* Engine::s_instance = nullptr;

std::vector<Engine::SystemEntry>& Engine::SystemTable() {
  static std::vector<SystemEntry> table;
  return table;
}

Engine& Engine::Create(const EngineConfig& config) {
  assert(!s_instance && "the engine exists already");
  s_instance = new Engine(config);
  return *s_instance;
}

void Engine::Shutdown() {
  delete s_instance;
  s_instance = nullptr;
}

Engine& Engine::Get() {
  assert(s_instance && "no engine: call Engine::Create first");
  return *s_instance;
}

bool Engine::Exists() { return s_instance != nullptr; }

Engine::Engine(const EngineConfig& config) : _config(config) {
  s_instance = this;
  if (_config.assetsDir.empty()) _config.assetsDir = DefaultAssetsDir();
  if (_config.dataDir.empty()) _config.dataDir = DefaultDataDir();
  uint32_t seed = _config.seed;
  if (seed == 0) seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  _random.Seed(seed);

  std::string error;
  const std::string buildPath = AssetPath("build.json");
  if (std::filesystem::exists(buildPath)) {
    if (!BuildSettings::Load(buildPath, _build, error)) {
      Debug::LogError(error);
      _build = BuildSettings::Defaults();
    }
  } else {
    _build = BuildSettings::Defaults();
  }

  // The store makes the data folder private, checks it and locks it; with no
  // folder at all (no home folder) it has nowhere to write and says so.
  _store = std::make_unique<KeyValueStore>(
      _config.dataDir.empty() ? std::string() : (std::filesystem::path(_config.dataDir) / "prefs.json").string());

  auto* active = new Scene;
  active->_name = "Untitled";
  active->_loaded = true;
  auto* surviving = new Scene;
  surviving->_name = "DontDestroyOnLoad";
  surviving->_loaded = true;
  _scenes = {active, surviving};
  _activeScene = active;
  _survivingScene = surviving;

  const auto& table = SystemTable();
  _systems.resize(table.size());
  std::vector<size_t> order(table.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return table[a].order < table[b].order; });
  for (size_t i : order) {
    _systems[i] = table[i].make();
    _systemsInOrder.push_back(_systems[i].get());
  }
}

Engine::~Engine() {
  // Everything goes, surviving objects too, with the usual hooks.
  for (Scene* scene : _scenes) UnloadScene(*scene);
  ProcessDestroyQueue();
  _objects.clear();
  _routines.clear();
  _store->Flush();
  _systemsInOrder.clear();
  // Systems go last-made first, after the objects that used them.
  while (!_systems.empty()) _systems.pop_back();
  for (Scene* scene : _scenes) delete scene;
  s_instance = nullptr;
}

std::string Engine::AssetPath(const std::string& relative) const {
  return (std::filesystem::path(_config.assetsDir) / relative).string();
}

// ---------------------------------------------------------------------------
// The frame

void Engine::Step(float realDeltaTime) {
  if (realDeltaTime < 0.0f) realDeltaTime = 0.0f;
  TimeState& t = _time;
  t.frameCount++;
  t.unscaledDeltaTime = realDeltaTime;
  t.unscaledTime += realDeltaTime;
  const float scaled = std::min(realDeltaTime, t.maximumDeltaTime) * t.timeScale;
  t.deltaTime = scaled;
  t.time += scaled;

  // 1. Start
  RunStarts();

  // 2. Fixed steps
  _fixedAccumulator += scaled;
  const float frameDelta = t.deltaTime;
  // Float noise must not eat a step: 1/60-second frames against 0.02-second
  // steps should give exactly 5 steps every 6 frames.
  while (t.fixedDeltaTime > 0.0f && _fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
    _fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    RunHook(_fixedUpdate, &Component::_fixedSlot, &Component::FixedUpdate);
    for (EngineSystem* s : _systemsInOrder) s->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
    t.deltaTime = frameDelta;
  }
  if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;

  // 3. Input
  _input.Latch();

  // 4. Update, routines, tweens
  RunHook(_update, &Component::_updateSlot, &Component::Update);
  RunRoutines(false);
  for (EngineSystem* s : _systemsInOrder) s->AfterUpdate();

  // 5. LateUpdate, cameras, end of frame, rendering
  RunHook(_lateUpdate, &Component::_lateSlot, &Component::LateUpdate);
  for (EngineSystem* s : _systemsInOrder) s->AfterLateUpdate();
  RunRoutines(true);
  for (EngineSystem* s : _systemsInOrder) s->Render();

  // 6. Destruction and scene loads
  ProcessDestroyQueue();
  if (_pendingSceneLoad >= 0) {
    const int index = _pendingSceneLoad;
    _pendingSceneLoad = -1;
    LoadSceneNow(index);
  }
}

void Engine::RunHook(HookList& list, int32_t Component::*slot, void (Component::*hook)()) {
  // Components added during the pass wait for the next one.
  const size_t count = list.items.size();
  constexpr size_t kAhead = 8;  // components live all over the heap: fetch their vtables early
  // One scope for the pass: a hook that runs others inside it restores its own
  // component on the way out, so only the pointer needs setting per component.
  RunningScope running(nullptr);
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(list.items[i + kAhead]);
    Component* c = list.items[i];
    if (!c) continue;
    running.Switch(c);
    (c->*hook)();
  }
  if (list.dirty) Compact(list, slot);
}

void Engine::Compact(HookList& list, int32_t Component::*slot) {
  size_t out = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (Component* c = list.items[i]) {
      c->*slot = static_cast<int32_t>(out);
      list.items[out++] = c;
    }
  }
  list.items.resize(out);
  list.dirty = false;
}

void Engine::AddToHookLists(Component& c) {
  auto add = [&](HookList& list, int32_t Component::*slot, uint32_t bit) {
    if (!(c._hooks & bit) || c.*slot >= 0) return;
    c.*slot = static_cast<int32_t>(list.items.size());
    list.items.push_back(&c);
  };
  add(_update, &Component::_updateSlot, kHookUpdate);
  add(_fixedUpdate, &Component::_fixedSlot, kHookFixedUpdate);
  add(_lateUpdate, &Component::_lateSlot, kHookLateUpdate);
}

void Engine::RemoveFromHookLists(Component& c) {
  auto remove = [&](HookList& list, int32_t Component::*slot) {
    if (c.*slot < 0) return;
    list.items[static_cast<size_t>(c.*slot)] = nullptr;
    c.*slot = -1;
    list.dirty = true;
  };
  remove(_update, &Component::_updateSlot);
  remove(_fixedUpdate, &Component::_fixedSlot);
  remove(_lateUpdate, &Component::_lateSlot);
}

void Engine::RunStarts() {
  // Start may enable more components; those start in this same pass.
  for (size_t i = 0; i < _startQueue.size(); ++i) {
    Component* c = _startQueue[i].get();
    if (!c) continue;
    c->_startQueued = false;
    if (c->_started || !c->_enabledNotified || c->_destroyQueued) continue;
    c->_started = true;
    {
      RunningScope running(c);
      c->Start();
    }
    if (_startQueue[i].get() && c->_enabledNotified) AddToHookLists(*c);
  }
  _startQueue.clear();
}

// ---------------------------------------------------------------------------
// Life cycle

void Engine::Adopt(std::unique_ptr<GameObject> object) {
  object->_engineSlot = _objects.size();
  _objects.push_back(std::move(object));
}

void Engine::Awaken(Component& c) {
  c._awoken = true;
  RunningScope running(&c);
  c.Awake();
}

void Engine::Enable(Component& c) {
  c._enabledNotified = true;
  {
    RunningScope running(&c);
    c.OnEnable();
  }
  if (!c.alive() || !c._enabledNotified) return;
  if (c._started) {
    AddToHookLists(c);
  } else if (!c._startQueued) {
    c._startQueued = true;
    _startQueue.emplace_back(&c);
  }
}

void Engine::Disable(Component& c) {
  c._enabledNotified = false;
  RemoveFromHookLists(c);
  RunningScope running(&c);
  c.OnDisable();
}

void Engine::SyncLifecycle(GameObject& object) {
  if (_sceneBuildDepth > 0) {
    // Held back until the scene (or copy) is complete; EndSceneBuild catches
    // up from the topmost objects, and their children follow.
    if (!object._pendingBuildSync) {
      object._pendingBuildSync = true;
      _builtDuringScene.emplace_back(&object);
    }
    return;
  }
  // Hooks may activate other objects: each nesting level has its own list,
  // kept between calls so that switching pooled objects on and off allocates nothing.
  const size_t level = _syncDepth++;
  if (_syncScratch.size() <= level) _syncScratch.emplace_back();
  _syncScratch[level].clear();
  CollectActivation(object, _syncScratch[level]);
  for (size_t i = 0; i < _syncScratch[level].size(); ++i)
    if (GameObject* go = _syncScratch[level][i].get()) DispatchHooks(*go);
  _syncScratch[level].clear();
  --_syncDepth;
}

void Engine::CollectActivation(GameObject& object, std::vector<Ref<GameObject>>& out) {
  // First every flag of the subtree, then the hooks: a hook that looks around
  // sees the whole subtree in its new state.
  const Transform* parent = object.transform().parent();
  const bool parentActive = parent ? parent->gameObject()._activeInHierarchy : true;
  const bool was = object._activeInHierarchy;
  object._activeInHierarchy = object._activeSelf && parentActive && !object._destroyQueued;
  if (was && !object._activeInHierarchy) StopRoutines(object);
  out.emplace_back(&object);
  auto& children = object.transform()._children;
  for (size_t i = 0; i < children.size(); ++i) {
    GameObject& child = children[i]->gameObject();
    const bool childActive = child._activeSelf && object._activeInHierarchy && !child._destroyQueued;
    if (childActive != child._activeInHierarchy) CollectActivation(child, out);
  }
}

void Engine::DispatchHooks(GameObject& object) {
  auto& comps = object._components;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (object._activeInHierarchy && !c._awoken) {
      if (c._destroyQueued) continue;
      Awaken(c);
      if (!object.alive()) return;
    }
    // Awake may have changed the object's state: read it again.
    const bool run = object._activeInHierarchy && c.EnabledFlag() && c._awoken;
    if (run && !c._enabledNotified && !c._destroyQueued) {
      Enable(c);
    } else if (!run && c._enabledNotified) {
      Disable(c);
    }
  }
}

void Engine::BeginSceneBuild() { ++_sceneBuildDepth; }

void Engine::EndSceneBuild() {
  if (--_sceneBuildDepth > 0) return;
  std::vector<Ref<GameObject>> built;
  built.swap(_builtDuringScene);
  std::vector<Ref<GameObject>> tops;
  for (auto& ref : built) {
    GameObject* go = ref.get();
    if (!go) continue;
    const Transform* p = go->transform().parent();
    if (!p || !p->gameObject()._pendingBuildSync) tops.push_back(ref);
  }
  for (auto& ref : built)
    if (GameObject* go = ref.get()) go->_pendingBuildSync = false;
  std::vector<Ref<GameObject>> touched;
  for (auto& ref : tops)
    if (GameObject* go = ref.get()) CollectActivation(*go, touched);
  for (auto& ref : touched)
    if (GameObject* go = ref.get()) DispatchHooks(*go);
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::QueueDestroy(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (go->_destroyQueued) return;
    go->_destroyQueued = true;
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("A Transform cannot be destroyed on its own; destroy its object", &c->gameObject());
      return;
    }
    if (c->_destroyQueued) return;
    c->_destroyQueued = true;
  }
  _destroyQueue.emplace_back(&object);
}

void Engine::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyObjectTree(*go);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(c)) return;
    DestroyComponentNow(*c);
  }
}

void Engine::ProcessDestroyQueue() {
  // OnDestroy may destroy more; keep going until the queue is empty.
  while (!_destroyQueue.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(_destroyQueue);
    for (auto& ref : batch)
      if (Object* o = ref.get()) DestroyNow(*o);
  }
}

void Engine::DestroyComponentNow(Component& c) {
  GameObject& go = c.gameObject();
  c._destroyQueued = true;
  if (c._enabledNotified) Disable(c);
  if (c._awoken) {
    RunningScope running(&c);
    c.OnDestroy();
  }
  if (auto* b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
  RemoveFromHookLists(c);
  auto& comps = go._components;
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) comps.erase(it);
  go._componentHooks = 0;
  for (const auto& other : comps) go._componentHooks |= other->hookBits();
}

void Engine::DestroyObjectTree(GameObject& root) {
  // Collect first: hooks below may reshape the hierarchy.
  std::vector<Ref<GameObject>> tree;
  root.Visit(true, [&](const GameObject& g) {
    tree.emplace_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (auto& ref : tree)
    if (GameObject* g = ref.get()) g->_destroyQueued = true;
  // OnDisable for everything that was running, parents first.
  for (auto& ref : tree) {
    GameObject* g = ref.get();
    if (!g) continue;
    g->_activeInHierarchy = false;
    StopRoutines(*g);
    for (size_t i = 0; i < g->_components.size(); ++i) {
      Component& c = *g->_components[i];
      if (c._enabledNotified) Disable(c);
    }
  }
  for (auto& ref : tree) {
    GameObject* g = ref.get();
    if (!g) continue;
    for (size_t i = 0; i < g->_components.size(); ++i) {
      Component& c = *g->_components[i];
      RemoveFromHookLists(c);
      if (c._awoken) {
        c._awoken = false;
        RunningScope running(&c);
        c.OnDestroy();
      }
    }
  }
  // Detach from the parent or the scene, then free children first.
  if (root.alive()) {
    Transform& t = root.transform();
    if (Transform* p = t.parent()) {
      auto& v = p->_children;
      v.erase(std::remove(v.begin(), v.end(), &t), v.end());
      t._parent = nullptr;
    } else if (root._scene) {
      auto& roots = root._scene->mutableRoots();
      roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    }
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it)
    if (GameObject* g = it->get()) ReleaseObject(*g);
}

void Engine::ReleaseObject(GameObject& object) {
  for (auto& c : object._components) c->Invalidate();
  object.Invalidate();
  object.transform()._children.clear();
  const size_t slot = object._engineSlot;
  assert(slot < _objects.size() && _objects[slot].get() == &object);
  std::unique_ptr<GameObject> owned = std::move(_objects[slot]);
  if (slot + 1 != _objects.size()) {
    _objects[slot] = std::move(_objects.back());
    _objects[slot]->_engineSlot = slot;
  }
  _objects.pop_back();
  owned.reset();
}

// ---------------------------------------------------------------------------
// Timed routines

uint64_t Engine::AddRoutine(Behaviour& owner, float delay, bool unscaled, bool endOfFrame,
                            std::function<void()> action) {
  if (!owner.gameObject().activeInHierarchy()) {
    Debug::LogError("A routine cannot start on an inactive object", &owner.gameObject());
    return 0;
  }
  const double now = unscaled ? _time.unscaledTime : _time.time;
  const uint64_t id = _nextRoutineId++;
  _routines.push_back({id, Ref<Behaviour>(&owner), &owner.gameObject(), now + delay, unscaled, endOfFrame,
                       std::move(action)});
  return id;
}

void Engine::StopRoutine(uint64_t id) {
  for (auto& r : _routines)
    if (r.id == id) r.action = nullptr;
}

void Engine::StopRoutines(const Behaviour& owner) {
  for (auto& r : _routines)
    if (r.owner.get() == &owner) r.action = nullptr;
}

void Engine::StopRoutines(const GameObject& owner) {
  for (auto& r : _routines)
    if (r.ownerObject == &owner) r.action = nullptr;
}

void Engine::RunRoutines(bool endOfFrame) {
  const size_t count = _routines.size();
  for (size_t i = 0; i < count; ++i) {
    Routine& r = _routines[i];
    if (!r.action || r.endOfFrame != endOfFrame) continue;
    if (!r.owner) {
      r.action = nullptr;
      continue;
    }
    const double now = r.unscaled ? _time.unscaledTime : _time.time;
    if (!endOfFrame && now + 1e-9 < r.due) continue;
    // Take the action out first: it may start or stop routines.
    std::function<void()> action = std::move(_routines[i].action);
    _routines[i].action = nullptr;
    RunningScope running(r.owner.get());
    action();
  }
  std::erase_if(_routines, [](const Routine& r) { return !r.action; });
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::RequestSceneLoad(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(_build.scenes.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return;
  }
  _pendingSceneLoad = buildIndex;
}

void Engine::SetSceneBuilder(const std::string& path, SceneManager::Builder builder) {
  _sceneBuilders[path] = std::move(builder);
}

void Engine::SetDefaultSceneBuilder(SceneManager::Builder builder) { _defaultSceneBuilder = std::move(builder); }

void Engine::UnloadScene(Scene& scene) {
  std::vector<Ref<GameObject>> roots;
  for (GameObject* go : scene._roots) roots.emplace_back(go);
  for (auto& r : roots)
    if (GameObject* go = r.get()) DestroyObjectTree(*go);
  ProcessDestroyQueue();
}

void Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(_build.scenes.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    return;
  }
  for (EngineSystem* s : _systemsInOrder) s->BeforeSceneUnload();
  Scene* old = _activeScene;
  UnloadScene(*old);
  old->_loaded = false;

  const std::string& path = _build.scenes[static_cast<size_t>(buildIndex)];
  old->_path = path;
  old->_name = std::filesystem::path(path).stem().string();
  old->_buildIndex = buildIndex;
  old->_loaded = true;

  BeginSceneBuild();
  bool ok = true;
  if (auto it = _sceneBuilders.find(path); it != _sceneBuilders.end()) {
    ok = it->second(*old);
  } else if (_defaultSceneBuilder) {
    ok = _defaultSceneBuilder(*old);
  }
  EndSceneBuild();
  if (!ok) Debug::LogError("Scene " + path + " could not be loaded");
}

}  // namespace engine
