// What the presentation side costs per frame at the sizes a level reaches:
// 1,000 animators flipping a bool every frame, hit tests over 1,000 widgets,
// and visibility of 1,000 renderers against two cameras. Reports time per item
// and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

// Builds a scene from engine objects and times one operation on it: a whole engine step, a UI
// raycast or a visibility check per renderer. Each benchmark first calls MakeEngine, fills the
// scene with state.range(0) items, runs its timed loop and ends with Engine::Shutdown. That order
// matters because the scene calls, such as GameObject::Create, take no engine argument and rely on
// the current one. The library may also run a benchmark function several times, each time building
// the scene anew.
engine::Engine& MakeEngine() {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  return engine::Engine::Create(config);
}

// Flips "TurnLeft" every frame, as steering does.
class Flipper : public engine::Behaviour {
 public:
  // Update uses this unchecked, so it must be set before the engine's first step.
  engine::Ref<engine::Animator> animator;
  bool on = false;
  void Update() override {
    on = !on;
    animator->SetBool(engine::Animator::StringToHash("TurnLeft"), on);
  }
};

void BM_AnimatorsFrame(benchmark::State& state) {
  using namespace engine;
  Engine& e = MakeEngine();
  auto c = std::make_shared<AnimatorController>();
  c->name = "Shark";
  c->parameters = {{"TurnLeft", AnimatorControllerParameterType::Bool},
                   {"SwimFast", AnimatorControllerParameterType::Bool},
                   {"EatNoJump", AnimatorControllerParameterType::Trigger}};
  AnimatorControllerLayer layer;
  layer.states = {{"Swim"}, {"TurnLeft"}, {"Bite", 0.5f, 1.0f, false}};
  // Nothing here sets EatNoJump, so the flips drive only the last two transitions, which undo each
  // other.
  layer.transitions = {{"", "Bite", {{AnimatorConditionMode::If, "EatNoJump", 0}}, false, 1.0f},
                       {"Swim", "TurnLeft", {{AnimatorConditionMode::If, "TurnLeft", 0}}, false, 1.0f},
                       {"TurnLeft", "Swim", {{AnimatorConditionMode::IfNot, "TurnLeft", 0}}, false, 1.0f}};
  c->layers = {layer};
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Shark");
    auto* a = go->AddComponent<Animator>();
    // All n animators share this one controller.
    a->runtimeAnimatorController = c;
    go->AddComponent<Flipper>()->animator = a;
  }
  // Three untimed frames come before the count is read, which keeps first-frame allocations out of
  // allocs_per_frame.
  for (int i = 0; i < 3; ++i) e.Step(1.0f / 60.0f);
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) e.Step(1.0f / 60.0f);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                                                          static_cast<double>(state.iterations()));
  // The flags multiply n by the iterations, divide by the elapsed time and invert the result:
  // 1,000 animators in a 2 ms frame give 2 us each.
  state.counters["time_per_animator"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::Shutdown();
}
BENCHMARK(BM_AnimatorsFrame)->Arg(1000);

void BM_HitTest(benchmark::State& state) {
  using namespace engine;
  MakeEngine();
  Engine::Get().screen().SetSize(1080, 1920);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Icon", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {40, 40};
    // The factors share no divisor with the screen size, which scatters the icons: i = 30 lands at
    // (30, 810). Below 1,080 icons no two have the same x.
    rt->SetAnchoredPosition({static_cast<float>((i * 37) % 1080), static_cast<float>((i * 91) % 1920)});
    go->AddComponent<Image>();
  }
  float x = 0;
  for (auto _ : state) {
    // Sweeps x through 0, 7, ... 1001 and back to 0, staying inside the 1080 width.
    x = x > 1000 ? 0 : x + 7;
    benchmark::DoNotOptimize(EventSystem::current().RaycastAll({x, 960}));
  }
  state.counters["time_per_widget"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::Shutdown();
}
BENCHMARK(BM_HitTest)->Arg(1000);

void BM_Visibility(benchmark::State& state) {
  using namespace engine;
  MakeEngine();
  for (int k = 0; k < 2; ++k) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->transform().SetPosition({k * 50.0f, 20, -30});
    cam->transform().SetEulerAngles({30, 0, 0});
  }
  const int n = static_cast<int>(state.range(0));
  std::vector<MeshRenderer*> renderers;
  for (int i = 0; i < n; ++i) {
    auto* r = GameObject::Create("SpawnPoint")->AddComponent<MeshRenderer>();
    // Both coordinates run from -200 to 199 and repeat every 400 indices, so renderer 400 sits
    // exactly on renderer 0 and 1,000 renderers fill 400 spots.
    r->transform().SetPosition({static_cast<float>((i * 13) % 400) - 200, 0, static_cast<float>((i * 29) % 400) - 200});
    renderers.push_back(r);
  }
  // Read once the vector is filled, so its growth is not counted; there is no warm-up pass, so
  // anything the first pass allocates is.
  const uint64_t before = bench::AllocationCount();
  int visible = 0;
  for (auto _ : state)
    for (MeshRenderer* r : renderers) visible += r->isVisible() ? 1 : 0;
  // Using the sum keeps the compiler from dropping the loop.
  benchmark::DoNotOptimize(visible);
  state.counters["allocs_per_pass"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                                                         static_cast<double>(state.iterations()));
  state.counters["time_per_renderer"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Engine::Shutdown();
}
BENCHMARK(BM_Visibility)->Arg(1000);

}  // namespace

// Stays outside the unnamed namespace because it defines the program's main().
BENCHMARK_MAIN();
