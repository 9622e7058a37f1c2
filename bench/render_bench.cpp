// What a frame of the desktop renderer costs with 1,000 prey in view: half of
// them a low-poly fish model, half the stand-in box, in three materials, two
// of them outlined. Drawn with instancing (one draw per mesh kind and pass)
// and, as the yardstick, one draw per object. The picture is 540 x 960 off
// screen, in a hidden window of whatever display there is (under Xvfb:
// Mesa's software rasteriser); without one the benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/desktop/gl_window.h"
#include "app/desktop/world_renderer.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"

namespace {

// A spindle of rings along +z: about the triangles of the game's fish.
std::shared_ptr<engine::Mesh> FishMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->name = "bench/fish";
  constexpr int kRings = 8, kSides = 10;
  for (int r = 0; r <= kRings; ++r) {
    const float t = static_cast<float>(r) / kRings;
    const float radius = 0.3f * std::sin(t * engine::math::kPi) + 0.01f;
    for (int s = 0; s < kSides; ++s) {
      const float a = static_cast<float>(s) / kSides * 2.0f * engine::math::kPi;
      const engine::Vector3 n{std::cos(a), std::sin(a), 0.0f};
      mesh->positions.push_back({n.x * radius * 0.6f, n.y * radius, (t - 0.5f) * 1.2f});
      mesh->normals.push_back(n);
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSides; ++s) {
      const uint32_t a = static_cast<uint32_t>(r * kSides + s),
                     b = static_cast<uint32_t>(r * kSides + (s + 1) % kSides);
      mesh->indices.insert(mesh->indices.end(), {a, b, a + kSides, b, b + kSides, a + kSides});
    }
  mesh->bounds = {{0.0f, 0.0f, 0.0f}, {0.2f, 0.3f, 0.6f}};
  return mesh;
}

std::shared_ptr<engine::Material> Prey(const engine::Color& body, const engine::Color& outline, float width) {
  auto m = std::make_shared<engine::Material>(engine::Shader::Find("Custom/Outline"), "bench prey");
  m->SetColor("_Color", body);
  m->SetColor("_OutlineColor", outline);
  m->SetFloat("_OutlineWidth", width);
  return m;
}

void BM_RenderFrame(benchmark::State& state) {
  using namespace engine;
  app::desktop::GlWindow window;
  std::string why;
  if (!window.Open("render bench", 64, 64, true, why)) {
    state.SkipWithError(("no GL context: " + why).c_str());
    return;
  }
  app::desktop::WorldRenderer world;
  app::desktop::Offscreen picture;
  if (!world.Init(why) || !picture.Create(540, 960, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  world.SetInstancing(state.range(1) != 0);

  Debug::SetConsoleEnabled(false);
  EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  Engine& e = Engine::Create(config);
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({0.0f, 60.0f, 0.0f});
  eye->transform().SetRotation(math::Euler({90.0f, 0.0f, 0.0f}));
  eye->AddComponent<Camera>()->farClipPlane = 200.0f;

  const auto fish = FishMesh();
  const std::shared_ptr<Material> materials[] = {Prey({1.0f, 0.55f, 0.2f, 1.0f}, {0, 1, 0, 1}, 0.75f),
                                                 Prey({0.9f, 0.8f, 0.7f, 1.0f}, {1, 0, 0, 1}, 0.75f),
                                                 Prey({0.9f, 0.9f, 0.9f, 1.0f}, {0, 0, 0, 1}, 0.0f)};
  const int n = static_cast<int>(state.range(0));
  constexpr int kColumns = 25;
  GameObject* school = GameObject::Create("School");
  for (int i = 0; i < n; ++i) {
    GameObject* go = GameObject::Create("Prey", &school->transform());
    go->transform().SetPosition({(static_cast<float>(i % kColumns) - kColumns / 2) * 1.5f, 0.0f,
                                 (static_cast<float>(i / kColumns) - 20.0f) * 1.5f});
    go->transform().SetRotation(math::Euler({0.0f, static_cast<float>(i * 37 % 360), 0.0f}));
    auto* r = go->AddComponent<MeshRenderer>();
    if (i % 2 == 0) {
      r->sharedMesh = fish;
      r->localBounds = fish->bounds;
    } else {
      r->localBounds = {{0.0f, 0.0f, 0.0f}, {0.4f, 0.9f, 0.3f}};
    }
    r->SetSharedMaterial(materials[i % 3]);
  }
  e.Step(1.0f / 60.0f);

  app::desktop::RenderStats stats;
  picture.Bind();
  stats = world.Draw(picture.width(), picture.height());  // the meshes go to the GPU once
  const uint64_t allocationsBefore = bench::AllocationCount();
  for (auto _ : state) {
    stats = world.Draw(picture.width(), picture.height());
    // The frame is only drawn once the rasteriser has finished it.
    glFinish();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["objects"] = stats.objects;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Engine::Shutdown();
}
// Arguments: prey, instancing on (1) or one draw per object (0).
BENCHMARK(BM_RenderFrame)->Args({0, 1})->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
