// What a frame of the desktop renderer costs with 1,000 prey in view: half of
// them a low-poly fish model, half the stand-in box, in three materials, two
// of them outlined. Drawn with instancing (one draw per mesh kind and pass)
// and, as the yardstick, one draw per object. The picture is 540 x 960 off
// screen, in a hidden window of whatever display there is (under Xvfb:
// Mesa's software rasteriser); without one the benchmarks are skipped.
//
// Prey out of view should cost nothing: a sea of 1,000 (10,000) prey of which
// a tenth are in view runs next to one holding only that tenth, and so does
// the renderer's culling pass on its own, which needs no GL.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/desktop/gl_window.h"
#include "app/desktop/world_renderer.h"
#include "platform/camera/camera.h"
#include "platform/camera/view_frustum.h"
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

// The sea of the benchmarks: a camera 60 units up looking down, and `count`
// prey under one parent of which the first `inView` fill the view in rows of
// 25 and the rest lie in rows further out, past the top of the picture.
void BuildSea(int count, int inView) {
  using namespace engine;
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({0.0f, 60.0f, 0.0f});
  eye->transform().SetRotation(math::Euler({90.0f, 0.0f, 0.0f}));
  eye->AddComponent<Camera>()->farClipPlane = 200.0f;

  static const auto fish = FishMesh();
  static const std::shared_ptr<Material> materials[] = {Prey({1.0f, 0.55f, 0.2f, 1.0f}, {0, 1, 0, 1}, 0.75f),
                                                        Prey({0.9f, 0.8f, 0.7f, 1.0f}, {1, 0, 0, 1}, 0.75f),
                                                        Prey({0.9f, 0.9f, 0.9f, 1.0f}, {0, 0, 0, 1}, 0.0f)};
  constexpr int kColumns = 25;
  GameObject* school = GameObject::Create("School");
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Prey", &school->transform());
    const int place = i < inView ? i : i - inView;
    const float row = static_cast<float>(place / kColumns) - 20.0f + (i < inView ? 0.0f : 70.0f);
    go->transform().SetPosition({(static_cast<float>(place % kColumns) - kColumns / 2) * 1.5f, 0.0f, row * 1.5f});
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
}

engine::Engine& MakeEngine() {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  return engine::Engine::Create(config);
}

// Arguments: prey, instancing on (1) or one draw per object (0), prey in view.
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
  Engine& e = MakeEngine();
  BuildSea(static_cast<int>(state.range(0)), static_cast<int>(state.range(2)));
  e.Step(1.0f / 60.0f);

  app::desktop::RenderStats stats;
  picture.Bind();
  stats = world.Draw(picture.width(), picture.height());  // the meshes go to the GPU once
  const uint64_t allocationsBefore = bench::AllocationCount();
  std::chrono::steady_clock::duration submitting{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    stats = world.Draw(picture.width(), picture.height());
    submitting += std::chrono::steady_clock::now() - start;
    // The frame is only drawn once the rasteriser has finished it.
    glFinish();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocationsBefore) / frames;
  // Until glFinish: culling, the draw lists and handing them to the driver.
  state.counters["submit_ms"] = std::chrono::duration<double, std::milli>(submitting).count() / frames;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["objects"] = stats.objects;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  Engine::Shutdown();
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"prey", "instanced", "in_view"})
    ->Args({0, 1, 0})
    ->Args({1000, 1, 1000})
    ->Args({1000, 0, 1000})
    ->Args({100, 1, 100})
    ->Args({1000, 1, 100})
    ->Args({10000, 1, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The renderer's culling pass alone: which of the listed renderers the camera sees.
// Arguments: prey, prey in view.
void BM_GatherInView(benchmark::State& state) {
  using namespace engine;
  Engine& e = MakeEngine();
  BuildSea(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  e.Step(1.0f / 60.0f);
  const Camera& camera = *Camera::main();
  std::vector<Renderer*> seen;
  for (auto _ : state) {
    GatherInView(ViewFrustum(camera), 0.35f, seen);
    benchmark::DoNotOptimize(seen.data());
  }
  state.counters["in_view"] = static_cast<double>(seen.size());
  Engine::Shutdown();
}
BENCHMARK(BM_GatherInView)
    ->ArgNames({"prey", "in_view"})
    ->Args({100, 100})
    ->Args({1000, 100})
    ->Args({1000, 1000})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
