// One frame of a bay full of computer-controlled swimmers: 100 and 1,000
// AI sharks and pod fish (half and half, the fish in schools of ten) on a
// walkable area of 300 regions, among 10,000 prey colliders. Every one has
// the parts it carries in a level (agent, animated body, prey side, eat
// points, eating component). Two rhythms: every agent searching for prey and
// planning a new path in every frame (the worst frame), and the level's own
// tuning (a decision on arrival or after five seconds). Reports time per
// agent per frame and heap allocations per frame in steady state (headless,
// nothing drawn).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "gameplay/ai_movement.h"
#include "gameplay/animations_handler.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/pod_of_fish.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/sphere_collider.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The walkable area: a grid of square regions, each joined to its neighbours.
constexpr int kRegionsX = 20;
constexpr int kRegionsZ = 15;
constexpr float kRegionSize = 20.0f;
constexpr float kHalfX = kRegionsX * kRegionSize / 2;
constexpr float kHalfZ = kRegionsZ * kRegionSize / 2;
constexpr int kPrey = 10000;
constexpr int kSchool = 10;

std::shared_ptr<engine::AnimatorController> SwimController() {
  using PT = engine::AnimatorControllerParameterType;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Swim";
  c->parameters = {{"Idle", PT::Bool},           {"TurnLeft", PT::Bool},    {"TurnRight", PT::Bool},
                   {"TurningAmount", PT::Float}, {"SwimFast", PT::Bool},    {"EatHuman", PT::Trigger},
                   {"Swim", PT::Trigger},        {"EatNoJump", PT::Trigger}};
  engine::AnimatorControllerLayer layer;
  layer.states = {{"Swim", 1.0f, 1.0f, true}};
  c->layers = {layer};
  return c;
}

Vector3 Anywhere() { return {engine::Random::Range(-kHalfX, kHalfX), 0.0f, engine::Random::Range(-kHalfZ, kHalfZ)}; }

// An AI shark or a pod fish, woken under `parent` (a school) or on its own,
// its AI still off.
game::AIMovement* MakeSwimmer(const std::string& name, const Vector3& at, bool shark, float sharkRadius,
                              bool decideEveryFrame, const std::shared_ptr<engine::AnimatorController>& controller,
                              engine::Transform* parent) {
  GameObject* go = GameObject::Create(name, parent);
  go->SetActive(false);
  go->transform().SetPosition(at);
  go->SetTag(shark ? "Shark" : "EatableFish");
  go->SetLayer(engine::LayerMask::NameToLayer("AI"));
  go->AddComponent<engine::SphereCollider>()->radius = shark ? sharkRadius : 0.6f;
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->speed = shark ? 5.0f : 2.0f;
  agent->acceleration = 10.0f;
  agent->angularSpeed = 240.0f;
  GameObject* body = GameObject::Create("Body", &go->transform());
  body->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
  go->AddComponent<game::AnimationsHandler>();
  auto* prey = go->AddComponent<game::GetEatenController>();
  prey->isAI = true;
  prey->eatableType =
      shark ? game::GetEatenController::EatableType::Shark : game::GetEatenController::EatableType::Fish;
  prey->pointsRequiredToEat = shark ? 5.0f : 1.0f;
  auto* evolution = go->AddComponent<game::EvolutionController>();
  evolution->isAI = true;
  evolution->bodyInfos.push_back({body, 0});
  evolution->_eatPointsGathered = shark ? 5.0f : 0.0f;
  go->AddComponent<game::EatingController>()->isAI = true;
  auto* ai = go->AddComponent<game::AIMovement>();
  ai->podRadius = shark ? 12.0f : 6.0f;
  ai->eatableLayerMask = engine::LayerMask::GetMask({"Eatable"});
  // Decisions happen when the game time passes the last one plus this.
  if (decideEveryFrame) ai->movementMaxTime = 0.0f;
  // Switched on once every collider is in: each first decision then finds the
  // physics world up to date instead of bringing it up to date again.
  ai->SetEnabled(false);
  go->SetActive(true);
  return ai;
}

void BM_AIFrame(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  config.headless = true;
  engine::Engine& e = engine::Engine::Create(config);
  const int n = static_cast<int>(state.range(0));
  const bool decideEveryFrame = state.range(1) != 0;
  const float sharkRadius = static_cast<float>(state.range(2)) / 10.0f;

  for (int x = 0; x < kRegionsX; ++x)
    for (int z = 0; z < kRegionsZ; ++z) {
      const float x0 = -kHalfX + static_cast<float>(x) * kRegionSize,
                  z0 = -kHalfZ + static_cast<float>(z) * kRegionSize;
      engine::NavMesh::AddRegion(
          {{x0, 0, z0}, {x0 + kRegionSize, 0, z0}, {x0 + kRegionSize, 0, z0 + kRegionSize}, {x0, 0, z0 + kRegionSize}});
    }
  // The prey: still colliders with their prey data, most of them too big for the sharks.
  const int eatable = engine::LayerMask::NameToLayer("Eatable");
  for (int i = 0; i < kPrey; ++i) {
    GameObject* go = GameObject::Create("Prey");
    go->SetLayer(eatable);
    go->transform().SetPosition(Anywhere());
    go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    go->AddComponent<game::GetEatenController>()->pointsRequiredToEat = static_cast<float>(1 + i % 10);
  }

  const auto controller = SwimController();
  std::vector<game::AIMovement*> swimmers;
  for (int i = 0; i < n / 2; ++i)
    swimmers.push_back(MakeSwimmer("Shark", Anywhere(), true, sharkRadius, decideEveryFrame, controller, nullptr));
  for (int made = 0; made < n - n / 2;) {
    GameObject* school = GameObject::Create("School");
    school->SetActive(false);
    school->AddComponent<game::PodOfFish>();
    // Inside the area by more than a school's width.
    const Vector3 centre = Anywhere() * 0.95f;
    for (int k = 0; k < kSchool && made < n - n / 2; ++k, ++made) {
      const engine::Vector2 p = engine::Random::insideUnitCircle() * 4.0f;
      swimmers.push_back(MakeSwimmer("Fish", centre + Vector3(p.x, 0.0f, p.y), false, sharkRadius, decideEveryFrame,
                                     controller, &school->transform()));
    }
    school->SetActive(true);
  }
  for (game::AIMovement* ai : swimmers) ai->SetEnabled(true);
  // Starts done, and every agent past its second decision (the first after
  // five seconds at the latest): every list and buffer grown to what the
  // crowd needs.
  for (int i = 0; i < 360; ++i) e.Step(1.0f / 60.0f);

  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) e.Step(1.0f / 60.0f);
  const uint64_t allocations = bench::AllocationCount() - before;

  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  // Seconds per agent per frame (printed with an SI prefix: "1.5u" is 1.5 us).
  if (n > 0)
    state.counters["time_per_agent"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
// The bay's sharks have a body of radius 1.2. Among prey of 0.5 that is
// wider than a cell of the physics grid, and the physics step then tests
// each shark against every collider; radius 1.0 fits a cell and shows what
// the AI itself costs.
BENCHMARK(BM_AIFrame)
    ->ArgNames({"agents", "decideEveryFrame", "sharkRadius10"})
    ->Args({0, 0, 10})  // the area and the prey alone: what a frame costs without any agent
    ->Args({100, 1, 10})
    ->Args({1000, 1, 10})
    ->Args({100, 0, 10})
    ->Args({1000, 0, 10})
    ->Args({100, 1, 12})
    ->Args({1000, 1, 12})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
