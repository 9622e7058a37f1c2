/*
 * Checks when pooled objects go out, come back and are used again, for prey placed by a spawn
 * point and for timed effects taken straight from the pool manager. The prey fixture builds a game
 * manager, a pool with one fish and a camera; the tests add spawn points and move time on in fixed
 * frames, so that expectations are tied to a game time or a frame count. The effect fixture builds
 * on this and adds a second pool to the same manager, which makes the fish pools[0] and the effect
 * pools[1]. Turning the camera puts a spawn point on or off the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "engine_fixture.h"
#include "gameplay/get_eaten_controller.h"
#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/particle_system.h"
#include "platform/time.h"
#include "pooling/disable_after_seconds.h"
#include "pooling/pool_manager.h"
#include "pooling/pool_object_controller.h"
#include "pooling/pool_object_spawner.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class PooledPreyTest : public testing_support::EngineTest {
 protected:
  // A quarter of a second is exact in binary, so summed frames hit times such as 40.0 and 54.75
  // without rounding drift.
  static constexpr float kFrame = 0.25f;

  void SetUp() override {
    EngineTest::SetUp();
    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject* fish = GameObject::Create("Fish");
    fish->SetActive(false);
    fish->AddComponent<engine::SphereCollider>();
    fish->AddComponent<GetEatenController>();
    fish->AddComponent<PoolObjectController>();
    pools = MakePools({{Pools::Types::MiniFish, fish}});
    // Looking along +z from the origin; spawn points lie ahead of it or behind.
    camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  }
  // The list is filled while the object is inactive, so the manager has its pools by the time it
  // is activated at the end.
  PoolManager* MakePools(std::vector<std::pair<Pools::Types, GameObject*>> templates) {
    GameObject* go = GameObject::Create("Pools");
    go->SetActive(false);
    auto* m = go->AddComponent<PoolManager>();
    for (auto& [type, object] : templates) {
      PoolManager::ObjectPool pool;
      pool.prefab = engine::Prefab::FromObject(*object);
      // With one instance per pool, a test can compare pointers to tell a returned object from a
      // new one, and a second request while it is out finds the pool empty.
      pool.maximumInstances = 1;
      pool.poolType = type;
      m->pools.push_back(std::move(pool));
    }
    go->SetActive(true);
    return m;
  }
  // The type and interval are set after the component is added, so callers must not step between
  // the two; the tests expect the first spawn in the very next frame.
  PoolObjectSpawner* MakeSpawner(const Vector3& at, float interval) {
    GameObject* go = GameObject::Create("SpawnPoint");
    go->transform().SetPosition(at);
    go->AddComponent<engine::MeshRenderer>();
    auto* spawner = go->AddComponent<PoolObjectSpawner>();
    spawner->typeToSpawn = Pools::Types::MiniFish;
    spawner->spawnInterval = interval;
    return spawner;
  }
  // Frames until game time reaches `t`.
  void RunUntil(float t) {
    while (engine::Time::time() + kFrame * 0.5f < t) Step(1, kFrame);
  }
  void LookAt(float yawDegrees) { camera->transform().SetEulerAngles({0, yawDegrees, 0}); }

  GameManager* manager = nullptr;
  PoolManager* pools = nullptr;
  engine::Camera* camera = nullptr;
};

// Two conditions are tested apart: the wait (40 + 15 = 55) and the view. The last look before 55
// is at 54.75, one frame short of it. From then to 58 only the camera holds the fish back, and one
// frame after it turns away the fish is out again.
TEST_F(PooledPreyTest, PreyEatenAtFortyComesBackNoEarlierThanFiftyFiveAndNotInView) {
  PoolObjectSpawner* spawner = MakeSpawner({0, 0, 20}, 15.0f);
  // The point lies at z = 20, so a yaw of 180 degrees puts it behind the camera and a yaw of 0
  // brings it into view.
  LookAt(180);
  Step(1, kFrame);
  GameObject* fish = spawner->SpawnedGameObject();
  ASSERT_NE(fish, nullptr) << "an off-screen point spawns at once";
  EXPECT_EQ(fish->transform().parent(), &spawner->transform());
  EXPECT_EQ(fish->transform().position(), Vector3(0, 0, 20));

  RunUntil(40.0f);
  fish->GetComponent<PoolObjectController>()->ResetAndDespawn();
  EXPECT_FALSE(fish->activeSelf());
  EXPECT_EQ(fish->transform().parent(), &pools->pools[0].pool->transform());
  RunUntil(54.75f);
  EXPECT_EQ(spawner->SpawnedGameObject(), nullptr) << "still waiting";
  LookAt(0);
  RunUntil(58.0f);
  EXPECT_EQ(spawner->SpawnedGameObject(), nullptr) << "the point is on screen";
  LookAt(180);
  Step(1, kFrame);
  EXPECT_EQ(spawner->SpawnedGameObject(), fish) << "the same fish, back";
  EXPECT_TRUE(fish->activeSelf());
}

TEST_F(PooledPreyTest, NoSpawnOnceTheGameIsFinishedNorWhileThePreyIsOut) {
  PoolObjectSpawner* spawner = MakeSpawner({0, 0, -20}, 0.0f);
  Step(1, kFrame);
  GameObject* fish = spawner->SpawnedGameObject();
  ASSERT_NE(fish, nullptr);
  // An interval of 0 leaves nothing but the prey being out to hold the point back. A second
  // request in these eight frames would meet an empty pool and leave its line in the log.
  Step(8, kFrame);
  EXPECT_EQ(pools->pools[0].passiveObjectsDictionary.size(), 0u);
  EXPECT_FALSE(log.Contains("is empty")) << "a point with its prey out asks for no second one";

  manager->SetState(GameState::GameFinished);
  // The prey goes back after the state change, so the point is free, off screen and has no wait
  // left; the finished game alone explains the eight empty frames.
  spawner->DeSpawn();
  Step(8, kFrame);
  EXPECT_EQ(spawner->SpawnedGameObject(), nullptr);
  manager->SetState(GameState::Play);
  Step(1, kFrame);
  EXPECT_EQ(spawner->SpawnedGameObject(), fish);
}

// A point does not look at its prey while the prey is out and can say when
// it is gone; however the prey's end comes, the point must still learn of it.
TEST_F(PooledPreyTest, APreyDestroyedWhileOutIsReplaced) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; a case that
    // needs to capture would need another type here.
    void (*end)(GameObject& prey);
  };
  const Case cases[] = {
      {"the prey destroyed", [](GameObject& prey) { GameObject::Destroy(&prey); }},
      {"its controller destroyed first, then the prey",
       [](GameObject& prey) {
         GameObject::Destroy(prey.GetComponent<PoolObjectController>());
         GameObject::Destroy(&prey);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PoolObjectSpawner* spawner = MakeSpawner({0, 0, -20}, 0.0f);
    Step(1, kFrame);
    // The Ref turns false once its object is destroyed, which the check after the steps relies on;
    // a raw pointer could not tell.
    engine::Ref<GameObject> first = spawner->SpawnedGameObject();
    ASSERT_TRUE(first);
    c.end(*first);
    Step(3, kFrame);
    EXPECT_FALSE(first);
    GameObject* next = spawner->SpawnedGameObject();
    ASSERT_NE(next, nullptr) << "the point spawns again";
    EXPECT_TRUE(next->activeInHierarchy());
    // The point goes before the next case makes its own, so that two points never compete for the
    // single pooled fish.
    GameObject::Destroy(&spawner->gameObject());
    Step(1, kFrame);
  }
}

TEST_F(PooledPreyTest, EatenPreyIsPooledUnderASpawnerAndDestroyedWithout) {
  PoolObjectSpawner* spawner = MakeSpawner({0, 0, -20}, 0.0f);
  Step(1, kFrame);
  GameObject* fish = spawner->SpawnedGameObject();
  ASSERT_NE(fish, nullptr);
  auto* prey = fish->GetComponent<GetEatenController>();
  // Leaves the fish as a meal would, marked and with its colliders off, to show that the trip
  // through the pool undoes both before it is out again.
  prey->SetBeingEatenTrue();
  prey->DisableColliders();
  fish->GetComponent<PoolObjectController>()->ResetAndDespawn();
  Step(1, kFrame);
  ASSERT_EQ(spawner->SpawnedGameObject(), fish);
  EXPECT_FALSE(prey->IsBeingEaten()) << "eatable again";
  EXPECT_TRUE(fish->GetComponent<engine::Collider>()->enabled());

  GameObject* placed = GameObject::Create("PlacedFish");
  placed->AddComponent<GetEatenController>();
  auto* loose = placed->AddComponent<PoolObjectController>();
  EXPECT_EQ(loose->Spawner(), nullptr);
  engine::Ref<GameObject> alive(placed);
  Step(1, kFrame);
  // Cleared after the first frame, so that the empty log at the end speaks only for the despawn of
  // a prey that has no spawner.
  log.Clear();
  loose->ResetAndDespawn();
  Step(1, kFrame);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(log.messages().empty());
}

// The first return at 2.0 s counts. The one at 5.0 s must leave the despawn time alone, add one
// log line and not put the fish into the pool twice, or one fish could later be handed out for two
// requests.
TEST_F(PooledPreyTest, ASecondReturnOfTheSamePreyIsIgnored) {
  PoolObjectSpawner* spawner = MakeSpawner({0, 0, -20}, 15.0f);
  Step(1, kFrame);
  ASSERT_NE(spawner->SpawnedGameObject(), nullptr);
  RunUntil(2.0f);
  spawner->DeSpawn();
  RunUntil(5.0f);
  spawner->DeSpawn();
  EXPECT_FLOAT_EQ(spawner->ObjectDespawnedTime(), 2.0f) << "the wait is not restarted";
  EXPECT_EQ(log.Count("has no prey out to take back"), 1);
  EXPECT_EQ(pools->pools[0].passiveObjectsDictionary.size(), 1u);
}

class ShortLivedEffectTest : public PooledPreyTest {
 protected:
  static constexpr float kStep = 0.02f;
  void SetUp() override {
    PooledPreyTest::SetUp();
    GameObject* effect = GameObject::Create("Blood");
    effect->SetActive(false);
    // With playOnAwake off, the particle system does not start by itself, so isPlaying after a
    // spawn shows that something else started it.
    effect->AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
    auto* timer = effect->AddComponent<DisableAfterSeconds>();
    timer->poolType = Pools::Types::BloodContinuousParticle;
    // One pool manager serves the level: the effects get a pool beside the fish.
    PoolManager::ObjectPool pool;
    pool.prefab = engine::Prefab::FromObject(*effect);
    pool.maximumInstances = 1;
    pool.poolType = Pools::Types::BloodContinuousParticle;
    pools->pools.push_back(std::move(pool));
    // Called by hand because the manager was activated before this pool was in its list. The
    // push_back may also move the earlier pools in memory, so no reference to one may be kept
    // across it.
    pools->pools.back().InitializePool();
    effects = pools;
  }
  GameObject* SpawnEffect() {
    return effects->Spawn(Pools::Types::BloodContinuousParticle, Vector3(0.0f), std::nullopt, nullptr);
  }
  // Frames of real time until the effect is back in its pool.
  int FramesOut(GameObject& effect) {
    int frames = 0;
    // The cap of 1000 frames turns an effect that never comes back into a failed count instead of
    // an endless loop.
    while (effect.activeSelf() && frames < 1000) {
      Step(1, kStep);
      ++frames;
    }
    return frames;
  }
  PoolManager* effects = nullptr;
};

// One second of game time takes 50 frames of 0.02 s at normal speed and 100 at half speed, since
// each frame then adds only 0.01 s. The tolerance of one frame absorbs rounding in the summed
// steps.
TEST_F(ShortLivedEffectTest, PlaysAndReturnsAfterOneSecondOfGameTime) {
  struct Case {
    const char* name;
    float timeScale;
    int frames;  // of 0.02 s real time
  };
  const Case cases[] = {{"normal speed", 1.0f, 50}, {"half speed", 0.5f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.timeScale);
    GameObject* effect = SpawnEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_NEAR(FramesOut(*effect), c.frames, 1);
    EXPECT_EQ(effect->transform().parent(), &effects->pools[1].pool->transform());
  }
}

TEST_F(ShortLivedEffectTest, AnEffectTakenBackEarlyIsNotReturnedASecondTime) {
  GameObject* effect = SpawnEffect();
  // 25 frames out and 5 in the pool put the second spawn 0.6 s after the first. A timer left over
  // from the first spawn would end the effect some 20 frames later, far from the 50 expected.
  Step(25, kStep);
  effects->Despawn(Pools::Types::BloodContinuousParticle, effect);
  Step(5, kStep);
  ASSERT_EQ(SpawnEffect(), effect);
  // The first routine would have fired 0.7 s from here; the new one waits 1 s.
  EXPECT_NEAR(FramesOut(*effect), 50, 1);
}

}  // namespace
