// One frame over 10,000 behaviours that override Update (empty body) and 10,000
// that override nothing. Reports nanoseconds per updated component and heap
// allocations per frame in steady state. Also: destroying many root objects,
// many objects that hold routines, and waking many components on one object.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween/tween_animation.h"

namespace {

class EmptyUpdate : public engine::Behaviour {
 public:
  void Update() override { benchmark::ClobberMemory(); }
};
class NoHooks : public engine::Behaviour {};

void BM_FrameOverBehaviours(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  engine::Engine& e = engine::Engine::Create(config);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject::Create("u")->AddComponent<EmptyUpdate>();
    engine::GameObject::Create("n")->AddComponent<NoHooks>();
  }
  for (int i = 0; i < 3; ++i) e.Step(1.0f / 60.0f);  // starts done, lists settled

  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) e.Step(1.0f / 60.0f);
  const uint64_t allocations = bench::AllocationCount() - before;

  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  // Seconds per updated component (printed with an SI prefix: "4.1n" is 4.1 ns).
  state.counters["time_per_updated_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_FrameOverBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Makes N root objects and destroys them one by one, as a tool that checks a
// large scene file does. Reports nanoseconds per destroyed root: flat as N
// grows when taking a root out of its scene's list is constant time.
void BM_DestroyManyRoots(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  engine::Engine::Create(config);
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> roots(static_cast<size_t>(n));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) roots[static_cast<size_t>(i)] = engine::GameObject::Create("r");
    state.ResumeTiming();
    for (engine::GameObject* root : roots) engine::Object::DestroyImmediate(root);
  }
  state.counters["time_per_root"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_DestroyManyRoots)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

engine::Engine& QuietEngine() {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  return engine::Engine::Create(config);
}

class Waiting : public engine::Behaviour {};

// N objects, each waiting on a routine, destroyed in one frame (a level
// unloading its swimmers). Reports the time per destroyed object: flat as N
// grows when ending an object's routines does not scan every routine.
void BM_DestroyObjectsHoldingRoutines(benchmark::State& state) {
  engine::Engine& e = QuietEngine();
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> objects(static_cast<size_t>(n));
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) {
      auto* w = engine::GameObject::Create("w")->AddComponent<Waiting>();
      w->StartRoutine(10.0f, [] {});
      objects[static_cast<size_t>(i)] = &w->gameObject();
    }
    state.ResumeTiming();
    for (engine::GameObject* go : objects) engine::Object::Destroy(go);
    e.Step(1.0f / 60.0f);
  }
  state.counters["time_per_object"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_DestroyObjectsHoldingRoutines)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// One object given N tween animations while a scene is built, then woken with
// the scene (each looks for a canvas group, a graphic, a sprite as it wakes).
// Reports the time per woken component: flat as N grows when a look-up on the
// object does not scan all its components each time.
void BM_WakeManyComponentsOnOneObject(benchmark::State& state) {
  engine::Engine& e = QuietEngine();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject* go = engine::GameObject::Create("crowded");
    e.BeginSceneBuild();
    for (int i = 0; i < n; ++i) go->AddComponent<engine::TweenAnimation>()->autoPlay = false;
    state.ResumeTiming();
    e.EndSceneBuild();
    state.PauseTiming();
    engine::Object::DestroyImmediate(go);
    state.ResumeTiming();
  }
  state.counters["time_per_component"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_WakeManyComponentsOnOneObject)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
