// Filling a pool: copies of a prey template with a child and two inner
// references, made from its file (Prefab::Instantiate) and from an object
// already in the scene (GameObject::Instantiate). Reports microseconds per copy;
// a pool of a hundred prey is made at the start of a level. Besides: loading
// a scene whose pools make thousands of copies, and reading OBJ models, at two
// sizes each, to show that their cost per item does not grow.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rendering/mesh_asset.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"
#include "pooling/pool_manager.h"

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

// Loading a scene whose pools make `state.range(0)` copies of the fish (three
// objects each) when they wake, in pools of 2,500; the engine is made and
// taken down untimed. What a file makes is bounded, and its cost per copy
// stays the same from 10,000 copies to 40,000.
void BM_LoadPooledCopies(benchmark::State& state) {
  const auto copies = static_cast<int>(state.range(0));
  std::string pools;
  for (int made = 0; made < copies; made += 2500)
    pools += std::string(pools.empty() ? "" : ",") +
             R"({"prefab": {"template": "templates/Fish.json"}, "maximumInstances": 2500})";
  const std::string scene =
      R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager", "fields": {"pools": [)" + pools +
      "]}}]}]}";
  for (auto _ : state) {
    state.PauseTiming();
    MakeEngine();
    state.ResumeTiming();
    const engine::SceneFileResult r = engine::LoadSceneText(scene, "bench.json");
    benchmark::DoNotOptimize(r.ok);
    state.PauseTiming();
    if (!r.ok || !game::PoolManager::Instance) state.SkipWithError(r.error.c_str());
    engine::Engine::Shutdown();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * copies);
}
BENCHMARK(BM_LoadPooledCopies)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// An OBJ model of `state.range(0)` quads over a grid, or of as many groups
// of one triangle each: the bounds are checked before the reader builds
// anything, and each face or group costs the same at 10,000 as at 40,000.
std::string GridObj(int quads) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(quads))));
  std::string text;
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) text += "v " + std::to_string(x) + " 0 " + std::to_string(y) + "\n";
  for (int q = 0; q < quads; ++q) {
    const int x = q % side, y = q / side, a = y * (side + 1) + x + 1, b = a + side + 1;
    text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(b + 1) + " " +
            std::to_string(b) + "\n";
  }
  return text;
}

std::string GroupsObj(int groups) {
  std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  for (int g = 0; g < groups; ++g) text += "g part" + std::to_string(g) + "\nf 1 2 3\n";
  return text;
}

void ParseObjLoop(benchmark::State& state, const std::string& text) {
  MakeEngine();
  for (auto _ : state) {
    std::string error;
    const std::shared_ptr<engine::Mesh> mesh = engine::ParseObjMesh(text, "bench.obj", error);
    if (!mesh) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mesh.get());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Engine::Shutdown();
}

void BM_ParseObjQuads(benchmark::State& state) { ParseObjLoop(state, GridObj(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ParseObjQuads)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ParseObjGroups(benchmark::State& state) { ParseObjLoop(state, GroupsObj(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ParseObjGroups)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
