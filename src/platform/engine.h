#pragma once
// Engine: the one process-wide instance that owns the objects, the scenes, time,
// input and the services, and runs the frame.
//
// Order within a frame (Step):
//  1. Pending Start calls.
//  2. Zero or more fixed steps of fixedDeltaTime from accumulated scaled time:
//     every FixedUpdate, then each system's FixedStep (physics).
//  3. This frame's input state (down / up edges last exactly one frame).
//  4. Every Update; then timed routines whose wait is over; then each system's
//     AfterUpdate (tweens and delayed calls).
//  5. Every LateUpdate; each system's AfterLateUpdate (cameras follow);
//     end-of-frame routines; each system's Render.
//  6. Deferred destruction; a requested scene load is carried out here.
//
// Time: maximumDeltaTime caps the scaled frame time, so a long or sped-up frame
// runs at most maximumDeltaTime / fixedDeltaTime fixed steps. A frame time that
// is not a finite number is refused with a log line and counts as 0; inside a
// fixed step, Time::time reads the step's own time (fixedTime).
//
// The life-cycle rules (the order of the hooks, what waits while a hook runs,
// how destruction follows the hierarchy, what survives a scene load) are in
// game_object.h.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clone_map.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

namespace engine {

// A part of the engine that takes part in the frame (physics, tweens, cameras,
// UI events). Systems register once with RegisterSystem and are made, in order,
// with every engine instance.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*fixedDeltaTime*/) {}
  virtual void AfterUpdate() {}
  virtual void AfterLateUpdate() {}
  virtual void Render() {}
  // Before the objects of the open scene are destroyed for a scene load.
  virtual void BeforeSceneUnload() {}
};

struct EngineConfig {
  std::string dataDir;    // user data folder; empty: $XDG_DATA_HOME/sharkgame
  std::string assetsDir;  // empty: the build's assets folder (or $SHARKGAME_ASSETS)
  uint32_t seed = 0;      // random seed; 0: seeded from the clock
  bool headless = true;
};

class Engine {
 public:
  // Makes the process-wide engine (there must be none yet).
  static Engine& Create(const EngineConfig& config = {});
  // Tears everything down: every object is destroyed and the store flushed.
  static void Shutdown();
  static Engine& Get();
  static bool Exists();

  // Runs one frame whose real duration is `realDeltaTime` seconds.
  void Step(float realDeltaTime);

  const EngineConfig& config() const { return _config; }
  const BuildSettings& buildSettings() const { return _build; }
  TimeState& time() { return _time; }
  InputState& input() { return _input; }
  ScreenState& screen() { return _screen; }
  RandomGenerator& random() { return _random; }
  KeyValueStore& store() { return *_store; }

  // Absolute path of a file in the assets folder.
  std::string AssetPath(const std::string& relative) const;

  // The game asks to be closed (a quit button, a second Escape); the driver
  // ends its loop after the frame. Nothing else stops: the frame runs out.
  void RequestQuit() { _quitRequested = true; }
  bool quitRequested() const { return _quitRequested; }

  template <class T>
  T& System() {
    return *static_cast<T*>(_systems[SystemIndex<T>()].get());
  }
  template <class T>
  static void RegisterSystem(int order);

  // --- object bookkeeping used by GameObject / Component ------------------
  void Adopt(std::unique_ptr<GameObject> object);
  // Brings the object's subtree's flags up to date at once and sends the hooks
  // that follow from them, or queues those while a hook runs.
  void SyncLifecycle(GameObject& object);
  // Sends the queued hooks, in order, unless a hook is running.
  void FlushLifecycle();
  void QueueDestroy(Object& object);
  void DestroyNow(Object& object);
  void BeginSceneBuild();
  void EndSceneBuild();
  bool buildingScene() const { return _sceneBuildDepth > 0; }
  size_t objectCount() const { return _objects.size(); }

  // What a routine's delay is counted on.
  enum class RoutineClock { GameTime, RealTime, EndOfFrame };
  uint64_t AddRoutine(Behaviour& owner, float delay, RoutineClock clock, std::function<void()> action);
  void StopRoutine(uint64_t id);
  void StopRoutines(const Behaviour& owner);
  void StopRoutines(const GameObject& owner);
  size_t routineCount() const { return _routines.size(); }
  // Routine entries looked at by running and ending routines, in all: what
  // shows that ending many objects' routines does not scan them all each time.
  uint64_t routineEntriesVisited() const { return _routineEntriesVisited; }

  // --- scenes -----------------------------------------------------------
  Scene& activeScene() { return *_activeScene; }
  Scene& survivingScene() { return *_survivingScene; }
  void RequestSceneLoad(int buildIndex);
  void LoadSceneNow(int buildIndex);
  void SetSceneBuilder(const std::string& path, SceneManager::Builder builder);
  void SetDefaultSceneBuilder(SceneManager::Builder builder);

 private:
  struct Routine {
    uint64_t id;
    Ref<Behaviour> owner;
    const GameObject* ownerObject;
    uint32_t epoch;  // the object's routine count-on when it started (see StopRoutines)
    double due;
    bool unscaled;
    bool endOfFrame;
    std::function<void()> action;
  };
  struct SystemEntry {
    int order;
    std::unique_ptr<EngineSystem> (*make)();
  };
  struct HookList {
    std::vector<Component*> items;
    bool dirty = false;
  };

  explicit Engine(const EngineConfig& config);
  ~Engine();
  static std::vector<SystemEntry>& SystemTable();
  template <class T>
  static size_t& SystemIndexSlot() {
    static size_t index = static_cast<size_t>(-1);
    return index;
  }
  template <class T>
  static size_t SystemIndex() {
    return SystemIndexSlot<T>();
  }

  void CollectActivation(GameObject& object, std::vector<Ref<GameObject>>& out);
  void DispatchHooks(GameObject& object);
  // True while a life-cycle hook runs (or the engine sends them): new life-cycle
  // work waits in _pendingHooks until the outermost one returns.
  bool HookRunning() const { return _lifecycleHold > 0; }
  void HoldLifecycle() { ++_lifecycleHold; }
  void ReleaseLifecycle() {
    if (--_lifecycleHold == 0) FlushLifecycle();
  }
  void Awaken(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void AddToHookLists(Component& c);
  void RemoveFromHookLists(Component& c);
  void RunHook(HookList& list, int32_t Component::*slot, void (Component::*hook)());
  static void Compact(HookList& list, int32_t Component::*slot);
  void RunStarts();
  void RunRoutines(bool endOfFrame);
  void ProcessDestroyQueue();
  // `unloading`: the scene being unloaded, when that is why the tree goes.
  void DestroyObjectTree(GameObject& object, const Scene* unloading = nullptr);
  void DropToldComponents(GameObject& object);
  template <class Visit>
  void WalkTeardown(GameObject& object, uint8_t stage, Visit& visit);
  void DestroyComponentNow(Component& c);
  void ReleaseObject(GameObject& object);
  void UnloadScene(Scene& scene);

  EngineConfig _config;
  BuildSettings _build;
  TimeState _time;
  InputState _input;
  ScreenState _screen;
  RandomGenerator _random;
  std::unique_ptr<KeyValueStore> _store;
  std::vector<std::unique_ptr<EngineSystem>> _systems;  // by registration index
  std::vector<EngineSystem*> _systemsInOrder;           // by their order number

  std::vector<std::unique_ptr<GameObject>> _objects;
  std::vector<Scene*> _scenes;  // owned; the active scene and the surviving scene
  Scene* _activeScene = nullptr;
  Scene* _survivingScene = nullptr;
  std::map<std::string, SceneManager::Builder> _sceneBuilders;
  SceneManager::Builder _defaultSceneBuilder;
  int _pendingSceneLoad = -1;

  HookList _update, _fixedUpdate, _lateUpdate;
  std::vector<Ref<Component>> _startQueue;
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<Routine> _routines;
  std::unordered_map<const GameObject*, uint32_t> _routineEpochs;  // objects that started routines
  uint64_t _nextRoutineId = 1;
  uint64_t _routineEntriesVisited = 0;
  int _sceneBuildDepth = 0;
  std::vector<Ref<GameObject>> _builtDuringScene;
  std::vector<Ref<GameObject>> _pendingHooks;  // objects whose hooks wait, in order
  int _lifecycleHold = 0;                      // > 0: the engine itself is sending hooks
  bool _flushing = false;
  double _fixedAccumulator = 0.0;
  bool _quitRequested = false;

  static Engine* s_instance;
};

template <class T>
void Engine::RegisterSystem(int order) {
  auto& table = SystemTable();
  SystemIndexSlot<T>() = table.size();
  table.push_back({order, +[]() -> std::unique_ptr<EngineSystem> { return std::make_unique<T>(); }});
}

// The process-wide engine for the length of a scope: made by the constructor,
// shut down when the scope ends, on every way out of it.
//   engine::EngineScope scope(config);
//   scope->Step(dt);
class EngineScope {
 public:
  explicit EngineScope(const EngineConfig& config = {}) : _engine(&Engine::Create(config)) {}
  ~EngineScope() { End(); }
  EngineScope(const EngineScope&) = delete;
  EngineScope& operator=(const EngineScope&) = delete;

  Engine& operator*() const { return *_engine; }
  Engine* operator->() const { return _engine; }
  // Shuts the engine down before the scope ends; later calls do nothing.
  void End() {
    if (!_engine) return;
    _engine = nullptr;
    Engine::Shutdown();
  }

 private:
  Engine* _engine;
};

// Registers an engine system at static-initialisation time:
//   static const engine::SystemRegistration<PhysicsWorld> kRegister(100);
template <class T>
struct SystemRegistration {
  explicit SystemRegistration(int order) { Engine::RegisterSystem<T>(order); }
};

}  // namespace engine
