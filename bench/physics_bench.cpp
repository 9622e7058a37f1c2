// Trigger detection and sphere overlap queries over a crowded sea level, ours
// next to Bullet's dynamic-tree broad phase (btDbvtBroadphase) on the same
// spheres.
//
//  (a) one fixed step over N moving trigger spheres: ours is the whole
//      physics step (motion, grid, exact sphere tests, enter/stay/exit
//      bookkeeping and callbacks); Bullet's is moving the same spheres,
//      updating their boxes and finding the overlapping box pairs.
//  (b) 10,000 sphere queries of radius 20 at random points: ours through
//      Physics::OverlapSphereNonAlloc, Bullet's through aabbTest with the same
//      exact sphere test in its callback.
//
// The spheres keep one density as N grows (about one per 100 square units),
// radius 0.5..2, speeds up to 3 units per second, turning back every 500 steps
// so the crowd neither thins out nor piles up. Counters: ns per collider (or
// per query), allocations per step, contacts found, and ours/Bullet as
// "ratio_vs_bullet" on our rows (Bullet's rows run first).

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kQueries = 10000;
constexpr float kQueryRadius = 20.0f;

struct Crowd {
  std::vector<glm::vec3> position, velocity;
  std::vector<float> radius;
  std::vector<glm::vec3> queries;
  float side = 0;
};

Crowd MakeCrowd(int n) {
  Crowd c;
  c.side = std::sqrt(static_cast<float>(n)) * 10.0f;
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> at(0.0f, c.side), r(0.5f, 2.0f), h(-1.0f, 1.0f), v(-3.0f, 3.0f);
  for (int i = 0; i < n; ++i) {
    c.position.push_back({at(rng), h(rng), at(rng)});
    c.velocity.push_back({v(rng), 0.0f, v(rng)});
    c.radius.push_back(r(rng));
  }
  for (int i = 0; i < kQueries; ++i) c.queries.push_back({at(rng), 0.0f, at(rng)});
  return c;
}

// Seconds per iteration of the Bullet rows, keyed by benchmark kind and N.
std::map<std::pair<int, int>, double>& BulletSeconds() {
  static std::map<std::pair<int, int>, double> s;
  return s;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- Bullet --------------------------------------------------------------

struct BulletScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  std::vector<btBroadphaseProxy*> proxies;
  Crowd crowd;

  explicit BulletScene(int n) : crowd(MakeCrowd(n)) {
    for (int i = 0; i < n; ++i) {
      const glm::vec3 p = crowd.position[static_cast<size_t>(i)];
      const float r = crowd.radius[static_cast<size_t>(i)];
      proxies.push_back(broadphase.createProxy(btVector3(p.x - r, p.y - r, p.z - r), btVector3(p.x + r, p.y + r, p.z + r),
                                               SPHERE_SHAPE_PROXYTYPE, reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                                               btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter,
                                               &dispatcher));
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
  }
  ~BulletScene() {
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
  }
  void Step(int step) {
    const bool turn = step % 500 == 0;
    for (size_t i = 0; i < proxies.size(); ++i) {
      if (turn) crowd.velocity[i] = -crowd.velocity[i];
      glm::vec3& p = crowd.position[i];
      p += crowd.velocity[i] * kStep;
      const float r = crowd.radius[i];
      broadphase.setAabb(proxies[i], btVector3(p.x - r, p.y - r, p.z - r), btVector3(p.x + r, p.y + r, p.z + r),
                         &dispatcher);
    }
    broadphase.calculateOverlappingPairs(&dispatcher);
  }
};

struct SphereQuery : btBroadphaseAabbCallback {
  const Crowd* crowd = nullptr;
  glm::vec3 center{0.0f};
  int found = 0;
  bool process(const btBroadphaseProxy* proxy) override {
    const size_t i = static_cast<size_t>(reinterpret_cast<intptr_t>(proxy->m_clientObject));
    const float reach = crowd->radius[i] + kQueryRadius;
    const glm::vec3 d = crowd->position[i] - center;
    if (glm::dot(d, d) <= reach * reach) ++found;
    return true;
  }
};

void BM_BulletTriggerStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BulletScene scene(n);
  int step = 1;
  for (int i = 0; i < 300; ++i) scene.Step(step++);
  const uint64_t allocs = bench::AllocationCount();
  const double start = Now();
  for (auto _ : state) scene.Step(step++);
  const double seconds = (Now() - start) / static_cast<double>(state.iterations());
  BulletSeconds()[{0, n}] = seconds;
  state.counters["ns_per_collider"] = seconds * 1e9 / n;
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(state.iterations());
  state.counters["pairs"] = scene.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

void BM_BulletSphereQueries(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BulletScene scene(n);
  SphereQuery q;
  q.crowd = &scene.crowd;
  const double start = Now();
  for (auto _ : state) {
    q.found = 0;
    for (const glm::vec3& c : scene.crowd.queries) {
      q.center = c;
      scene.broadphase.aabbTest(btVector3(c.x - kQueryRadius, c.y - kQueryRadius, c.z - kQueryRadius),
                                btVector3(c.x + kQueryRadius, c.y + kQueryRadius, c.z + kQueryRadius), q);
    }
    benchmark::DoNotOptimize(q.found);
  }
  const double seconds = (Now() - start) / static_cast<double>(state.iterations());
  BulletSeconds()[{1, n}] = seconds;
  state.counters["ns_per_query"] = seconds * 1e9 / kQueries;
  state.counters["hits_per_query"] = static_cast<double>(q.found) / kQueries;
}

// --- ours ------------------------------------------------------------------

struct OurScene {
  engine::Engine* engine;
  std::vector<engine::Rigidbody*> bodies;
  Crowd crowd;

  explicit OurScene(int n) : crowd(MakeCrowd(n)) {
    engine::Debug::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.dataDir = "/tmp/sharkgame-bench";
    config.seed = 1;
    engine = &engine::Engine::Create(config);
    for (int i = 0; i < n; ++i) {
      engine::GameObject* go = engine::GameObject::Create("Fish");
      go->transform().SetPosition(crowd.position[static_cast<size_t>(i)]);
      auto* rb = go->AddComponent<engine::Rigidbody>();
      rb->useGravity = false;
      rb->velocity = crowd.velocity[static_cast<size_t>(i)];
      auto* c = go->AddComponent<engine::SphereCollider>();
      c->radius = crowd.radius[static_cast<size_t>(i)];
      c->isTrigger = true;
      bodies.push_back(rb);
    }
  }
  ~OurScene() { engine::Engine::Shutdown(); }
  engine::PhysicsWorld& world() { return engine->System<engine::PhysicsWorld>(); }
  void Step(int step) {
    if (step % 500 == 0)
      for (engine::Rigidbody* rb : bodies) rb->velocity = -rb->velocity;
    world().FixedStep(kStep);
  }
};

void BM_OursTriggerStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurScene scene(n);
  int step = 1;
  for (int i = 0; i < 300; ++i) scene.Step(step++);
  const uint64_t allocs = bench::AllocationCount();
  const double start = Now();
  for (auto _ : state) scene.Step(step++);
  const double seconds = (Now() - start) / static_cast<double>(state.iterations());
  state.counters["ns_per_collider"] = seconds * 1e9 / n;
  state.counters["allocs_per_step"] =
      static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(state.iterations());
  state.counters["contacts"] = static_cast<double>(scene.world().contactCount());
  if (auto it = BulletSeconds().find({0, n}); it != BulletSeconds().end())
    state.counters["ratio_vs_bullet"] = seconds / it->second;
}

void BM_OursSphereQueries(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurScene scene(n);
  scene.Step(1);
  engine::Collider* buffer[256];
  long hits = 0;
  const uint64_t allocs = bench::AllocationCount();
  const double start = Now();
  for (auto _ : state) {
    hits = 0;
    for (const glm::vec3& c : scene.crowd.queries)
      hits += engine::Physics::OverlapSphereNonAlloc(c, kQueryRadius, buffer);
    benchmark::DoNotOptimize(hits);
  }
  const double seconds = (Now() - start) / static_cast<double>(state.iterations());
  state.counters["ns_per_query"] = seconds * 1e9 / kQueries;
  state.counters["hits_per_query"] = static_cast<double>(hits) / kQueries;
  state.counters["allocs_per_batch"] =
      static_cast<double>(bench::AllocationCount() - allocs) / static_cast<double>(state.iterations());
  if (auto it = BulletSeconds().find({1, n}); it != BulletSeconds().end())
    state.counters["ratio_vs_bullet"] = seconds / it->second;
}

BENCHMARK(BM_BulletTriggerStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursTriggerStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletSphereQueries)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursSphereQueries)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
