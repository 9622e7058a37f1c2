#pragma once
// A small sea for the meal tests: the player's shark with everything its
// eating side looks for, prey of each kind, the shared tuning data and the
// game manager, and a record of the money the meals paid.

#include <cmath>
#include <string>
#include <vector>

#include "core/event_journal.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "gameplay/animations_handler.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/move_forward.h"
#include "gameplay/shark_movement_controller.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/packages/fluid_emitter.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/particle_system.h"
#include "pooling/pool_manager.h"
#include "pooling/pool_object_controller.h"

namespace testing_support {

// Every CreateFlyingCurrency: the amount and where it flies from.
class MoneyRecorder {
 public:
  struct Paid {
    int amount;
    engine::Vector3 from;
  };
  MoneyRecorder() { game::EventManager::Get<game::CreateFlyingCurrency>().AddListener<&MoneyRecorder::Heard>(this); }
  ~MoneyRecorder() {
    game::EventManager::Get<game::CreateFlyingCurrency>().RemoveListener<&MoneyRecorder::Heard>(this);
  }
  MoneyRecorder(const MoneyRecorder&) = delete;
  MoneyRecorder& operator=(const MoneyRecorder&) = delete;
  void Heard(int amount, engine::Vector3 from) { paid.push_back({amount, from}); }
  std::vector<Paid> paid;
};

class MealTest : public EngineTest {
 protected:
  // One fixed step per frame, so that times are counted in whole frames.
  static constexpr float kFrame = 0.02f;
  static int Frames(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }
  void RunFor(float seconds) { Step(Frames(seconds), kFrame); }

  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* data = engine::GameObject::Create("GameData");
    gameData = data->AddComponent<game::GameDataManager>();
    // 5 and 10 for the small prey, and an entry for every shark's points.
    gameData->moneyGainOfEatableLevel = {5, 10, 20, 40, 80};
    for (int32_t i = 5; i < 30; ++i) gameData->moneyGainOfEatableLevel.push_back(100 + i);
    manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
  }

  // The player's shark at the origin facing +z: a kinematic body with a
  // small trigger, three body forms (thresholds 0, 3, 6) with a mouth anchor
  // each, two dive points ahead, and its effects.
  void BuildShark(float eatPoints) {
    forms.clear();
    mouths.clear();
    shark = engine::GameObject::Create("Shark");
    shark->SetActive(false);
    shark->SetTag("Player");
    auto* body = shark->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* trigger = shark->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 1.0f;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* form = engine::GameObject::Create("Form" + std::to_string(i), &shark->transform());
      AddCharacterAnimator(*form);
      form->SetActive(i == 0);
      forms.push_back(form);
      mouths.push_back(&engine::GameObject::Create("Mouth" + std::to_string(i), &form->transform())->transform());
    }
    engine::GameObject* points = engine::GameObject::Create("DivePoints", &shark->transform());
    engine::GameObject::Create("Up", &points->transform())->transform().SetLocalPosition({0, 3, 4});
    engine::GameObject::Create("Down", &points->transform())->transform().SetLocalPosition({0, 0, 8});
    boneAnchor = &engine::GameObject::Create("Bone", &shark->transform())->transform();
    splash = engine::GameObject::Create("Splash", &shark->transform())->AddComponent<engine::ParticleSystem>();
    hit = engine::GameObject::Create("Hit", &shark->transform())->AddComponent<engine::ParticleSystem>();
    blood = engine::GameObject::Create("Blood", &shark->transform());
    fluid = blood->AddComponent<engine::FluidEmitter>();
    radar = engine::GameObject::Create("Radar", &shark->transform());

    move = shark->AddComponent<game::MoveForward>();
    move->isPlayer = true;
    steering = shark->AddComponent<game::SharkMovementController>();
    shark->AddComponent<game::AnimationsHandler>();
    ownPrey = shark->AddComponent<game::GetEatenController>();
    ownPrey->eatableType = game::GetEatenController::EatableType::Shark;
    ownPrey->pointsRequiredToEat = eatPoints;
    shark->AddComponent<game::PoolObjectController>();
    evolution = shark->AddComponent<game::EvolutionController>();
    for (int i = 0; i < 3; ++i) evolution->bodyInfos.push_back({forms[static_cast<size_t>(i)], 3 * i});
    evolution->_eatPointsGathered = eatPoints;
    eater = shark->AddComponent<game::EatingController>();
    for (engine::Transform* m : mouths) eater->preyStickMouthTransforms.emplace_back(m);
    eater->bone = boneAnchor;
    eater->diveParticle = splash;
    eater->collisionParticle = hit;
    eater->bloodEmitter = blood;
    eater->radar = radar;
    eater->diveEatPointParent = &points->transform();
    shark->SetActive(true);
    splash->Stop();
    hit->Stop();
  }

  // A prey of `type` at `at` with a collider tagged `tag`, priced by its
  // required points, that goes back to its pool (or is destroyed) when eaten.
  game::GetEatenController* MakePrey(const std::string& name, const std::string& tag,
                                     game::GetEatenController::EatableType type, float requiredPoints,
                                     const engine::Vector3& at = {0, 0, 0.5f}, bool activate = true) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetActive(false);
    go->SetTag(tag);
    go->transform().SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    auto* prey = go->AddComponent<game::GetEatenController>();
    prey->eatableType = type;
    prey->pointsRequiredToEat = requiredPoints;
    go->AddComponent<game::PoolObjectController>();
    go->SetActive(activate);
    return prey;
  }

  // A free-swimming fish that leaves a skeleton at its own bone.
  game::GetEatenController* MakeFish(const std::string& name, float requiredPoints,
                                     const engine::Vector3& at = {0, 0, 0.5f}) {
    game::GetEatenController* fish =
        MakePrey(name, "EatableFish", game::GetEatenController::EatableType::Fish, requiredPoints, at, false);
    engine::GameObject& go = fish->gameObject();
    go.AddComponent<game::MoveForward>();
    go.AddComponent<engine::Rigidbody>()->useGravity = false;
    auto* own = go.AddComponent<game::EatingController>();
    own->isAI = true;
    own->bone = &engine::GameObject::Create("FishBoneAnchor", &go.transform())->transform();
    go.SetActive(true);
    return fish;
  }

  // A pool of skeletons for eaten sharks and fish.
  void AddBonePool() {
    engine::GameObject* skeleton = engine::GameObject::Create("Skeleton");
    skeleton->SetActive(false);
    engine::GameObject* go = engine::GameObject::Create("Pools");
    go->SetActive(false);
    pools = go->AddComponent<game::PoolManager>();
    game::PoolManager::ObjectPool pool;
    pool.prefab = engine::Prefab::FromObject(*skeleton);
    pool.maximumInstances = 1;
    pool.poolType = game::Pools::Types::FishBone;
    pools->pools.push_back(std::move(pool));
    go->SetActive(true);
  }

  // Past the managers' first frame, in play.
  void Play() {
    Step(1, kFrame);
    manager->SetState(game::GameState::Play);
  }

  game::GameDataManager* gameData = nullptr;
  game::GameManager* manager = nullptr;
  game::PoolManager* pools = nullptr;
  engine::GameObject* shark = nullptr;
  std::vector<engine::GameObject*> forms;
  std::vector<engine::Transform*> mouths;
  engine::Transform* boneAnchor = nullptr;
  engine::ParticleSystem* splash = nullptr;
  engine::ParticleSystem* hit = nullptr;
  engine::GameObject* blood = nullptr;
  engine::FluidEmitter* fluid = nullptr;
  engine::GameObject* radar = nullptr;
  game::MoveForward* move = nullptr;
  game::SharkMovementController* steering = nullptr;
  game::GetEatenController* ownPrey = nullptr;
  game::EvolutionController* evolution = nullptr;
  game::EatingController* eater = nullptr;
};

}  // namespace testing_support
