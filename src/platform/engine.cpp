#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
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
  // Everything goes, surviving objects too, with the usual hooks; what a hook
  // makes on the way out goes as well.
  for (Scene* scene : _scenes) scene->_unloading = true;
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
  if (!std::isfinite(realDeltaTime)) {
    Debug::LogError("A frame time must be a finite number of seconds, not " + std::to_string(realDeltaTime) +
                    "; the frame counts as 0");
    realDeltaTime = 0.0f;
  }
  if (realDeltaTime < 0.0f) realDeltaTime = 0.0f;
  TimeState& t = _time;
  t.frameCount++;
  t.unscaledDeltaTime = realDeltaTime;
  t.unscaledTime += realDeltaTime;
  // The cap applies to game time, after the scale: a sped-up frame runs a
  // bounded number of fixed steps.
  float scaled = realDeltaTime * t.timeScale;
  if (std::isnan(scaled)) scaled = 0.0f;
  scaled = std::min(scaled, t.maximumDeltaTime);
  t.deltaTime = scaled;
  t.time += scaled;

  // 1. Start
  RunStarts();

  // 2. Fixed steps
  _fixedAccumulator += scaled;
  const float frameDelta = t.deltaTime;
  // Float noise must not eat a step: 1/60-second frames against 0.02-second
  // steps should give exactly 5 steps every 6 frames. The allowance is a
  // small part of the step, so that no step length runs on no time at all.
  const double allowance = 5e-6 * t.fixedDeltaTime;
  while (t.fixedDeltaTime > 0.0f && _fixedAccumulator + allowance >= t.fixedDeltaTime) {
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
  // One scope for the pass, pointed at each component in turn: a hook that
  // runs others inside it (an object it makes waking up) restores it on the
  // way out.
  const RunningScope running(nullptr);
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
  if (c._destroyQueued || c._gameObject->_destroyQueued) return;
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
    if (c->_started || !c->_enabledNotified || c->_destroyQueued || c->_gameObject->_destroyQueued) continue;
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
  object->_engineSlot = static_cast<uint32_t>(_objects.size());
  _objects.push_back(std::move(object));
}

void Engine::Awaken(Component& c) {
  HoldLifecycle();
  c._awoken = true;
  {
    RunningScope running(&c);
    c.Awake();
  }
  ReleaseLifecycle();
}

void Engine::Enable(Component& c) {
  HoldLifecycle();
  c._enabledNotified = true;
  {
    RunningScope running(&c);
    c.OnEnable();
  }
  if (c.alive() && c._enabledNotified) {
    if (c._started) {
      AddToHookLists(c);
    } else if (!c._startQueued) {
      c._startQueued = true;
      _startQueue.emplace_back(&c);
    }
  }
  ReleaseLifecycle();
}

void Engine::Disable(Component& c) {
  HoldLifecycle();
  c._enabledNotified = false;
  RemoveFromHookLists(c);
  {
    RunningScope running(&c);
    c.OnDisable();
  }
  ReleaseLifecycle();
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
  CollectActivation(object, _pendingHooks);
  FlushLifecycle();
}

void Engine::FlushLifecycle() {
  if (_flushing || HookRunning()) return;
  // The list is kept between calls, so that switching pooled objects on and
  // off allocates nothing; hooks below append to it and run after.
  _flushing = true;
  for (size_t i = 0; i < _pendingHooks.size(); ++i) {
    Ref<GameObject> ref = _pendingHooks[i];
    if (GameObject* go = ref.get()) DispatchHooks(*go);
  }
  _pendingHooks.clear();
  _flushing = false;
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
    // Awake may have changed the flags: read them again.
    const bool run = object._activeInHierarchy && c.EnabledFlag() && c._awoken;
    const bool doomed = c._destroyQueued || object._destroyQueued || c._toldDestroyed;
    if (run && !c._enabledNotified && !doomed) {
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
  for (auto& ref : tops)
    if (GameObject* go = ref.get()) CollectActivation(*go, _pendingHooks);
  FlushLifecycle();
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::QueueDestroy(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    // Asked for by name: honoured even when the object is already on its way
    // out with a dying tree and then steps out of it.
    if (go->_destroyRequested) return;
    go->_destroyRequested = true;
    if (!go->_destroyQueued) {
      go->_destroyQueued = true;
      // No further per-frame hooks, from this moment on.
      for (auto& c : go->_components) RemoveFromHookLists(*c);
    }
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (!c->attached()) {
      Debug::LogError(std::string("Destroy refused: this ") + c->TypeName() + " is not on an object yet");
      return;
    }
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("A Transform cannot be destroyed on its own; destroy its object", &c->gameObject());
      return;
    }
    if (c->_destroyQueued) return;
    c->_destroyQueued = true;
    c->gameObject().ForgetLookups();
    RemoveFromHookLists(*c);
  }
  _destroyQueue.emplace_back(&object);
}

void Engine::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyObjectTree(*go);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (!c->attached()) {
      Debug::LogError(std::string("Destroy refused: this ") + c->TypeName() + " is not on an object yet");
      return;
    }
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
  HoldLifecycle();
  c._destroyQueued = true;
  go.ForgetLookups();
  if (c._enabledNotified) Disable(c);
  if (c._awoken && !c._toldDestroyed) {
    c._toldDestroyed = true;
    RunningScope running(&c);
    c.OnDestroy();
  }
  // Its routines end with it: the routine list drops them once their owner reads empty.
  RemoveFromHookLists(c);
  c.Invalidate();
  go.ForgetLookups();
  auto& comps = go._components;
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  std::unique_ptr<Component> owned;
  if (it != comps.end()) {
    owned = std::move(*it);
    comps.erase(it);
  }
  go._componentHooks = 0;
  for (const auto& other : comps) go._componentHooks |= other->hookBits();
  owned.reset();
  ReleaseLifecycle();
}

// Visits `object` and then its children as they are after each visit (a visit
// may move children out or make new ones), each object once per stage.
template <class Visit>
void Engine::WalkTeardown(GameObject& object, uint8_t stage, Visit& visit) {
  if (object._teardownStage < stage) visit(object);
  auto& children = object.transform()._children;
  size_t i = 0;
  for (;;) {
    while (i < children.size() && children[i]->gameObject()._teardownStage >= stage) ++i;
    if (i == children.size()) {
      // A visit may have put a child before the place we have reached.
      i = 0;
      while (i < children.size() && children[i]->gameObject()._teardownStage >= stage) ++i;
      if (i == children.size()) return;
    }
    WalkTeardown(children[i]->gameObject(), stage, visit);
  }
}

void Engine::DestroyObjectTree(GameObject& root, const Scene* unloading) {
  // The hooks below may reshape the hierarchy, so every pass reads it as it is
  // then. What a hook sets going waits until the whole tree has been handled.
  HoldLifecycle();
  std::vector<Ref<GameObject>> marked;
  bool ran = false;
  auto disable = [&](GameObject& g) {
    g._teardownStage = 1;
    marked.emplace_back(&g);
    g._destroyQueued = true;
    g._activeInHierarchy = false;
    StopRoutines(g);
    for (size_t i = 0; i < g._components.size(); ++i) {
      Component& c = *g._components[i];
      RemoveFromHookLists(c);
      if (c._enabledNotified) Disable(c);
    }
  };
  auto destroy = [&](GameObject& g) {
    if (g._teardownStage < 1) disable(g);
    g._teardownStage = 2;
    ran = true;
    for (size_t i = 0; i < g._components.size(); ++i) {
      Component& c = *g._components[i];
      if (c._enabledNotified) Disable(c);  // switched on again in the meantime, if at all
      if (c._awoken && !c._toldDestroyed) {
        c._toldDestroyed = true;
        RunningScope running(&c);
        c.OnDestroy();
      }
    }
  };
  // OnDisable for everything that was running, parents first; then OnDestroy,
  // again parents first, until a pass finds nothing new in the tree.
  // A scene's root that its own hooks put into a scene staying open stays, as
  // what is moved out of a dying tree does.
  auto stays = [&] {
    return unloading && !root._destroyRequested && root._scene && root._scene != unloading && !root._scene->_unloading;
  };
  WalkTeardown(root, 1, disable);
  if (!stays()) {
    do {
      ran = false;
      WalkTeardown(root, 2, destroy);
    } while (ran);
  }

  // The tree as it stands now goes; whatever was moved out of it stays.
  const bool rootStays = stays();
  std::vector<GameObject*> tree;
  if (!rootStays) {
    root.Visit(true, [&](const GameObject& g) {
      tree.push_back(const_cast<GameObject*>(&g));
      const_cast<GameObject&>(g)._teardownStage = 3;
      return true;
    });
    Transform& t = root.transform();
    if (Transform* p = t.parent()) {
      auto& v = p->_children;
      v.erase(std::remove(v.begin(), v.end(), &t), v.end());
      t._parent = nullptr;
      t.Reparented();
    } else if (root._scene) {
      root._scene->RemoveRoot(root);
    }
  }
  for (Ref<GameObject>& m : marked) {
    GameObject* g = m.get();
    if (!g || g->_teardownStage == 3) continue;
    g->_teardownStage = 0;
    if (!g->_destroyRequested) g->_destroyQueued = false;
    DropToldComponents(*g);
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) ReleaseObject(**it);
  // Survivors take up their new place: switched on again where it is active.
  for (Ref<GameObject>& m : marked)
    if (GameObject* g = m.get()) SyncLifecycle(*g);
  ReleaseLifecycle();
}

void Engine::DropToldComponents(GameObject& object) {
  // A survivor's components that were told OnDestroy are gone for good: no
  // hook reaches them again, also when the object is switched on once more.
  auto& comps = object._components;
  bool dropped = false;
  for (size_t i = 1; i < comps.size();) {
    Component& c = *comps[i];
    if (!c._toldDestroyed) {
      ++i;
      continue;
    }
    c._destroyQueued = true;
    object.ForgetLookups();
    RemoveFromHookLists(c);
    c.Invalidate();
    comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
    dropped = true;
  }
  if (!dropped) return;
  object.ForgetLookups();
  object._componentHooks = 0;
  for (const auto& other : comps) object._componentHooks |= other->hookBits();
}

void Engine::ReleaseObject(GameObject& object) {
  if (object._holdsRoutines) _routineEpochs.erase(&object);
  for (auto& c : object._components) c->Invalidate();
  object.Invalidate();
  object.transform()._children.clear();
  const size_t slot = object._engineSlot;
  assert(slot < _objects.size() && _objects[slot].get() == &object);
  std::unique_ptr<GameObject> owned = std::move(_objects[slot]);
  if (slot + 1 != _objects.size()) {
    _objects[slot] = std::move(_objects.back());
    _objects[slot]->_engineSlot = static_cast<uint32_t>(slot);
  }
  _objects.pop_back();
  owned.reset();
}

// ---------------------------------------------------------------------------
// Timed routines

uint64_t Engine::AddRoutine(Behaviour& owner, float delay, RoutineClock clock, std::function<void()> action) {
  const bool unscaled = clock == RoutineClock::RealTime;
  const bool endOfFrame = clock == RoutineClock::EndOfFrame;
  if (!owner.gameObject().activeInHierarchy()) {
    Debug::LogError("A routine cannot start on an inactive object", &owner.gameObject());
    return 0;
  }
  const double now = unscaled ? _time.unscaledTime : _time.time;
  const uint64_t id = _nextRoutineId++;
  GameObject& object = owner.gameObject();
  object._holdsRoutines = true;
  _routines.push_back({id, Ref<Behaviour>(&owner), &object, _routineEpochs[&object], now + delay, unscaled, endOfFrame,
                       std::move(action)});
  return id;
}

void Engine::StopRoutine(uint64_t id) {
  for (auto& r : _routines)
    if (r.id == id) r.action = nullptr;
}

void Engine::StopRoutines(const Behaviour& owner) {
  _routineEntriesVisited += _routines.size();
  for (auto& r : _routines)
    if (r.owner.get() == &owner) r.action = nullptr;
}

void Engine::StopRoutines(const GameObject& owner) {
  // Ending them is counting on: a routine started before the count moved is
  // dropped when the routine list is next run, so that ending the routines of
  // many objects in one frame never scans the list once per object.
  if (!owner._holdsRoutines) return;
  ++_routineEpochs[&owner];
}

void Engine::RunRoutines(bool endOfFrame) {
  const size_t count = _routines.size();
  _routineEntriesVisited += count;
  for (size_t i = 0; i < count; ++i) {
    Routine& r = _routines[i];
    if (!r.action || r.endOfFrame != endOfFrame) continue;
    if (!r.owner || r.epoch != _routineEpochs[r.ownerObject]) {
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
  // Objects that the teardown's hooks make in this scene are marked at once
  // (GameObject::Create) and go in the next round.
  const bool wasUnloading = scene._unloading;
  scene._unloading = true;
  std::vector<Ref<GameObject>> roots;
  while (!scene.rootObjects().empty()) {
    roots.assign(scene._roots.begin(), scene._roots.end());
    // What an earlier root's hooks moved into another scene, or under another
    // object, is no longer this scene's root to destroy.
    bool destroyed = false;
    for (auto& r : roots) {
      GameObject* go = r.get();
      if (!go || go->_scene != &scene || go->transform().parent()) continue;
      destroyed = true;
      DestroyObjectTree(*go, &scene);
    }
    ProcessDestroyQueue();
    if (!destroyed) break;
  }
  scene._unloading = wasUnloading;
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
