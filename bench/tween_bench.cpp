// One frame of 10,000 running float tweens, ours against tweeny doing the same
// work in the same binary: each tween moves its time on by one frame, eases it
// (out-quad) and writes the value to its own float. Ours are made as game code
// makes them, in the hooks of 100 components, so each belongs to one of them
// and the frame checks that its owner still lives. Ours write the float in
// place, as tweeny's caller does with the value a step returns; the rows
// marked "Setter" make the same tweens with a getter and a setter instead.
// Reports nanoseconds per tween, heap allocations per frame, and the ratio
// ours / tweeny measured side by side in alternating frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include <tweeny/tweeny.h>

#include "alloc_counter.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/tween/tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr int kOwners = 100;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kFrameMs = 16;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDurationSeconds = 1.0e6f;
constexpr uint32_t kDurationMs = 1000000000u;

// A component that starts tweens, as a game component does in its hooks.
class Swimmer : public engine::Behaviour {};

enum class Made { InPlace, Setter };

// Our side: an engine whose tween manager runs kTweens float tweens, made in
// turn by kOwners components.
template <Made kMade>
struct Ours {
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);
  Ours() {
    engine::Debug::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.dataDir = "/tmp/sharkgame-bench";
    config.seed = 1;
    engine::Engine& e = engine::Engine::Create(config);
    engine::Tweens::SetCapacity(kTweens, 0);
    std::vector<Swimmer*> owners;
    for (int i = 0; i < kOwners; ++i) owners.push_back(engine::GameObject::Create("Swimmer")->AddComponent<Swimmer>());
    for (size_t i = 0; i < values.size(); ++i) {
      float* p = &values[i];
      // What the engine does around a hook: the tween made here belongs to it.
      engine::RunningScope running(owners[i % owners.size()]);
      engine::Tween t = kMade == Made::InPlace
                            ? engine::Tweens::To(*p, 1.0f, kDurationSeconds)
                            : engine::Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, kDurationSeconds);
      t.SetEase(engine::Ease::OutQuad);
    }
    e.Step(kFrame);  // every tween started; the frame time is one step
  }
  ~Ours() { engine::Engine::Shutdown(); }
  void Frame() { engine::Tweens::Manager().AfterUpdate(); }
};

// tweeny's side: one tween object per value, stepped one after another.
struct Peer {
  std::vector<float> values = std::vector<float>(kTweens, 0.0f);
  std::vector<tweeny::tween<float>> tweens;
  Peer() {
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
      tweens.push_back(tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
  }
  void Frame() {
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kFrameMs);
  }
};

template <class Side>
void RunFrames(benchmark::State& state) {
  Side side;
  side.Frame();
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    side.Frame();
    benchmark::DoNotOptimize(side.values.data());
    benchmark::ClobberMemory();
  }
  const uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens * 1e-9,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TweenFrame_Ours(benchmark::State& state) { RunFrames<Ours<Made::InPlace>>(state); }
void BM_TweenFrame_OursSetter(benchmark::State& state) { RunFrames<Ours<Made::Setter>>(state); }
void BM_TweenFrame_Tweeny(benchmark::State& state) { RunFrames<Peer>(state); }

// Both sides in the same iterations, frame about, so that machine noise hits
// both alike; the ratio below 0.5 means ours is more than twice as fast.
template <Made kMade>
void OursOverTweeny(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Ours<kMade> ours;
  Peer peer;
  ours.Frame();
  peer.Frame();
  double oursNs = 0.0, peerNs = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours.Frame();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    peer.Frame();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["ours_ns_per_tween"] = oursNs / frames / kTweens;
  state.counters["tweeny_ns_per_tween"] = peerNs / frames / kTweens;
  state.counters["ratio_ours_over_tweeny"] = peerNs > 0.0 ? oursNs / peerNs : 0.0;
}

void BM_TweenFrame_OursOverTweeny(benchmark::State& state) { OursOverTweeny<Made::InPlace>(state); }
void BM_TweenFrame_OursSetterOverTweeny(benchmark::State& state) { OursOverTweeny<Made::Setter>(state); }

BENCHMARK(BM_TweenFrame_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrame_OursSetter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrame_Tweeny)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrame_OursOverTweeny)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenFrame_OursSetterOverTweeny)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
