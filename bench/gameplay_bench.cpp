// One frame of a level at the prey counts a big bay reaches: 1,000 and 10,000
// swimming prey around one player's shark. Half swim straight ahead, half go
// round their loop routes; every one is animated, pooled and held by its own
// spawn point. Reports time per prey per frame and heap allocations per frame
// in steady state (headless, nothing drawn).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "gameplay/animations_handler.h"
#include "gameplay/continuous_looper.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/move_forward.h"
#include "gameplay/shark_movement_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/mesh_renderer.h"
#include "pooling/pool_manager.h"
#include "pooling/pool_object_controller.h"
#include "pooling/pool_object_spawner.h"

namespace {

using engine::GameObject;
using engine::Vector3;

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

// A fish of the pools: collider, prey side, animated body; it either swims
// ahead or follows a small loop of three points around where it is spawned.
GameObject* MakePreyTemplate(const std::string& name, bool loops,
                             const std::shared_ptr<engine::AnimatorController>& controller) {
  GameObject* go = GameObject::Create(name);
  go->SetActive(false);
  go->SetTag("EatableFish");
  go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  GameObject* body = GameObject::Create("Body", &go->transform());
  body->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
  body->AddComponent<engine::MeshRenderer>();
  if (loops) {
    GameObject* route = GameObject::Create("Route", &go->transform());
    GameObject::Create("A", &route->transform())->transform().SetLocalPosition({3, 0, 3});
    GameObject::Create("B", &route->transform())->transform().SetLocalPosition({-3, 0, 3});
    GameObject::Create("C", &route->transform())->transform().SetLocalPosition({0, 0, 0});
    auto* looper = go->AddComponent<game::ContinuousLooper>();
    looper->loopPointsParent = &route->transform();
    looper->speed = 2.0f;
  } else {
    auto* move = go->AddComponent<game::MoveForward>();
    move->moveSpeed = 2.0f;
    move->canMove = true;
    move->notAffectedByShift = true;
    move->moveToTransformForward = true;
  }
  go->AddComponent<game::AnimationsHandler>();
  auto* prey = go->AddComponent<game::GetEatenController>();
  prey->eatableType = game::GetEatenController::EatableType::Fish;
  prey->pointsRequiredToEat = 1.0f;
  go->AddComponent<game::PoolObjectController>();
  return go;
}

// The player's shark at the origin, waiting for the tap: what it carries in a
// level, so that its per-frame work is in the figure too.
void MakeShark(const std::shared_ptr<engine::AnimatorController>& controller) {
  GameObject* shark = GameObject::Create("Shark");
  shark->SetActive(false);
  shark->SetTag("Player");
  auto* body = shark->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  auto* mouth = shark->AddComponent<engine::SphereCollider>();
  mouth->isTrigger = true;
  mouth->radius = 1.2f;
  GameObject* form = GameObject::Create("Form0", &shark->transform());
  form->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
  engine::Transform& mouthAnchor = GameObject::Create("Mouth", &form->transform())->transform();
  shark->AddComponent<game::MoveForward>()->isPlayer = true;
  shark->AddComponent<game::SharkMovementController>();
  shark->AddComponent<game::AnimationsHandler>();
  auto* evolution = shark->AddComponent<game::EvolutionController>();
  evolution->bodyInfos.push_back({form, 0});
  evolution->_eatPointsGathered = 5.0f;
  auto* eater = shark->AddComponent<game::EatingController>();
  eater->preyStickMouthTransforms.emplace_back(&mouthAnchor);
  shark->SetActive(true);
}

void BM_LevelFrameWithSwimmingPrey(benchmark::State& state) {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  config.headless = true;
  engine::Engine& e = engine::Engine::Create(config);
  const int n = static_cast<int>(state.range(0));

  GameObject::Create("GameData")->AddComponent<game::GameDataManager>()->moneyGainOfEatableLevel = {5, 10, 15};
  GameObject::Create("GameManager")->AddComponent<game::GameManager>();
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->transform().SetPosition({0, 25, -20});
  cam->transform().SetRotation(engine::math::Euler(40, 0, 0));

  const auto controller = SwimController();
  MakeShark(controller);
  GameObject* swimmer = MakePreyTemplate("Swimmer", false, controller);
  GameObject* looper = MakePreyTemplate("Looper", true, controller);
  GameObject* poolsObject = GameObject::Create("Pools");
  poolsObject->SetActive(false);
  auto* pools = poolsObject->AddComponent<game::PoolManager>();
  for (auto [tmpl, type] :
       {std::pair{swimmer, game::Pools::Types::MiniFish}, std::pair{looper, game::Pools::Types::BlueBiggerFish}}) {
    game::PoolManager::ObjectPool pool;
    pool.prefab = engine::Prefab::FromObject(*tmpl);
    pool.maximumInstances = n / 2;
    pool.poolType = type;
    pools->pools.push_back(std::move(pool));
  }
  poolsObject->SetActive(true);

  // Spawn points on a square grid in front of the shark, beyond its reach,
  // each with its marker; the swimmers head away from the shark.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    GameObject* point = GameObject::Create("Spawn");
    point->transform().SetPosition(
        {static_cast<float>(i % side - side / 2) * 4.0f, 0.0f, 30.0f + static_cast<float>(i / side) * 4.0f});
    auto* spawner = point->AddComponent<game::PoolObjectSpawner>();
    spawner->typeToSpawn = i % 2 == 0 ? game::Pools::Types::MiniFish : game::Pools::Types::BlueBiggerFish;
    point->AddComponent<engine::MeshRenderer>();
  }
  // Spawns, starts and the first loops done; the lists settled.
  for (int i = 0; i < 5; ++i) e.Step(1.0f / 60.0f);

  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) e.Step(1.0f / 60.0f);
  const uint64_t allocations = bench::AllocationCount() - before;

  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  // Seconds per prey per frame (printed with an SI prefix: "150n" is 150 ns).
  state.counters["time_per_prey"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_LevelFrameWithSwimmingPrey)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
