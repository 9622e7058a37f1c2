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
// per query) for each side, ours/Bullet as "ratio_vs_bullet", our heap
// allocations per step (or per batch of queries), and the contacts found.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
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

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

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
      proxies.push_back(
          broadphase.createProxy(btVector3(p.x - r, p.y - r, p.z - r), btVector3(p.x + r, p.y + r, p.z + r),
                                 SPHERE_SHAPE_PROXYTYPE, reinterpret_cast<void*>(static_cast<intptr_t>(i)),
                                 btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, &dispatcher));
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

// Ours and Bullet's take turns in blocks of steps (or query batches), so both
// meet the same machine load and neither pays for the other's cache misses
// inside a block. Each benchmark iteration is one block of each.
constexpr int kBlock = 16;

void BM_TriggerStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurScene ours(n);
  BulletScene bullet(n);
  int step = 1;
  for (int i = 0; i < 300; ++i, ++step) {
    ours.Step(step);
    bullet.Step(step);
  }
  double oursSeconds = 0.0, bulletSeconds = 0.0;
  uint64_t allocations = 0;
  long steps = 0;
  for (auto _ : state) {
    const int first = step;
    const uint64_t before = bench::AllocationCount();
    const double t0 = Now();
    for (int k = 0; k < kBlock; ++k) ours.Step(first + k);
    const double t1 = Now();
    allocations += bench::AllocationCount() - before;
    for (int k = 0; k < kBlock; ++k) bullet.Step(first + k);
    const double t2 = Now();
    oursSeconds += t1 - t0;
    bulletSeconds += t2 - t1;
    step += kBlock;
    steps += kBlock;
  }
  state.counters["ours_ns_per_collider"] = oursSeconds * 1e9 / static_cast<double>(steps) / n;
  state.counters["bullet_ns_per_collider"] = bulletSeconds * 1e9 / static_cast<double>(steps) / n;
  state.counters["ratio_vs_bullet"] = oursSeconds / bulletSeconds;
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  state.counters["contacts"] = static_cast<double>(ours.world().contactCount());
  state.counters["bullet_pairs"] = bullet.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

void BM_SphereQueries(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OurScene ours(n);
  BulletScene bullet(n);
  ours.Step(1);
  engine::Collider* buffer[256];
  SphereQuery q;
  q.crowd = &bullet.crowd;
  long oursHits = 0;
  double oursSeconds = 0.0, bulletSeconds = 0.0;
  uint64_t allocations = 0;
  long batches = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    const double t0 = Now();
    oursHits = 0;
    for (const glm::vec3& c : ours.crowd.queries)
      oursHits += engine::Physics::OverlapSphereNonAlloc(c, kQueryRadius, buffer);
    benchmark::DoNotOptimize(oursHits);
    const double t1 = Now();
    allocations += bench::AllocationCount() - before;
    q.found = 0;
    for (const glm::vec3& c : bullet.crowd.queries) {
      q.center = c;
      bullet.broadphase.aabbTest(btVector3(c.x - kQueryRadius, c.y - kQueryRadius, c.z - kQueryRadius),
                                 btVector3(c.x + kQueryRadius, c.y + kQueryRadius, c.z + kQueryRadius), q);
    }
    benchmark::DoNotOptimize(q.found);
    const double t2 = Now();
    oursSeconds += t1 - t0;
    bulletSeconds += t2 - t1;
    ++batches;
  }
  state.counters["ours_ns_per_query"] = oursSeconds * 1e9 / static_cast<double>(batches) / kQueries;
  state.counters["bullet_ns_per_query"] = bulletSeconds * 1e9 / static_cast<double>(batches) / kQueries;
  state.counters["ratio_vs_bullet"] = oursSeconds / bulletSeconds;
  state.counters["allocs_per_batch"] = static_cast<double>(allocations) / static_cast<double>(batches);
  state.counters["hits_per_query"] = static_cast<double>(oursHits) / kQueries;
  state.counters["bullet_hits_per_query"] = static_cast<double>(q.found) / kQueries;
}

BENCHMARK(BM_TriggerStep)->Arg(1000)->Arg(10000)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereQueries)->Arg(1000)->Arg(10000)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
