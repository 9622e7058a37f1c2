// Filling a pool: copies of a prey template with a child and two inner
// references, made from its file (Prefab::Instantiate) and from an object
// already in the scene (GameObject::Instantiate). Reports microseconds per copy;
// a pool of a hundred prey is made at the start of a level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"

namespace {

class Prey : public engine::Behaviour {
 public:
  float requiredPoints = 1;
  engine::Ref<engine::Transform> mouthAnchor;
  std::vector<engine::Ref<engine::Transform>> parts;
};
const engine::ComponentRegistration<Prey> kRegisterPrey("BenchPrey", [](engine::FieldVisitor& v, Prey& p) {
  v.Field("requiredPoints", p.requiredPoints);
  v.Field("mouthAnchor", p.mouthAnchor);
  v.Field("parts", p.parts);
});

const char* kTemplate = R"({"objects": [{"name": "Fish", "components": [{"type": "BenchPrey", "fields": {
  "requiredPoints": 3, "mouthAnchor": {"ref": "Fish/Mouth"}, "parts": [{"ref": "Fish/Mouth"}, {"ref": "Fish/Tail"}]}}],
  "children": [{"name": "Mouth"}, {"name": "Tail"}]}]})";

engine::Engine& MakeEngine() {
  engine::Debug::SetConsoleEnabled(false);
  const auto assets = std::filesystem::temp_directory_path() / "sharkgame-bench-assets";
  std::filesystem::create_directories(assets / "templates");
  std::ofstream(assets / "templates" / "Fish.json") << kTemplate;
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.assetsDir = assets.string();
  config.seed = 1;
  return engine::Engine::Create(config);
}

void Report(benchmark::State& state, uint64_t allocations) {
  state.counters["allocs_per_copy"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// Copies `fish` once per iteration; taking the copy down is not timed.
void CopyLoop(benchmark::State& state, const engine::Prefab& fish) {
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    engine::GameObject* copy = fish.Instantiate();
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    engine::Object::DestroyImmediate(copy);
    state.ResumeTiming();
  }
  Report(state, bench::AllocationCount() - before);
}

void BM_CopyFromTemplateFile(benchmark::State& state) {
  MakeEngine();
  CopyLoop(state, engine::Prefab::Load("templates/Fish.json"));
  engine::Engine::Shutdown();
}
BENCHMARK(BM_CopyFromTemplateFile)->Unit(benchmark::kMicrosecond);

void BM_CopyFromSceneObject(benchmark::State& state) {
  MakeEngine();
  const engine::SceneFileResult r = engine::LoadSceneText(kTemplate, "bench.json");
  CopyLoop(state, engine::Prefab::FromObject(*r.roots.front()));
  engine::Engine::Shutdown();
}
BENCHMARK(BM_CopyFromSceneObject)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
