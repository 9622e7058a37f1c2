// One frame of each level of the build list, played headless by the
// autopilot as a player would: its AI sharks, prey, spawners, HUD, timer and
// leaderboard all running. Each benchmark plays ten seconds to settle in, then
// measures a minute of play (3,600 frames at 60 fps) as its iterations, and
// reports time per frame and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "app/autopilot.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kSettleFrames = 600;
constexpr int kMinuteFrames = 3600;

void BM_LevelFrame(benchmark::State& state) {
  const int buildIndex = static_cast<int>(state.range(0));
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "sharkgame_level_bench";
  std::filesystem::remove_all(data);
  engine::EngineConfig config;
  config.dataDir = data.string();
  config.seed = 7;
  config.headless = true;
  engine::Debug::SetConsoleEnabled(false);
  engine::Engine& e = engine::Engine::Create(config);
  state.SetLabel(e.buildSettings().scenes[static_cast<size_t>(buildIndex)]);
  engine::SceneManager::LoadSceneNow(buildIndex);
  app::Autopilot pilot(7);
  pilot.clickEndPanels = false;  // one round: the level's own minute is what is measured
  for (int i = 0; i < kSettleFrames; ++i) {
    pilot.BeforeFrame(e);
    e.Step(kStep);
  }
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) {
    pilot.BeforeFrame(e);
    e.Step(kStep);
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(e.objectCount());
  engine::Engine::Shutdown();
  std::filesystem::remove_all(data);
}

// Every level of the build list after the start-up scene.
void Levels(benchmark::internal::Benchmark* b) {
  engine::BuildSettings settings;
  std::string error;
  const std::string path = std::string(SHARKGAME_ASSETS_DIR) + "/build.json";
  if (!engine::BuildSettings::Load(path, settings, error)) return;
  for (size_t i = 1; i < settings.scenes.size(); ++i) b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(BM_LevelFrame)->Apply(Levels)->Iterations(kMinuteFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
