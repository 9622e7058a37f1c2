// The demo bay as a player meets it: the shipped level file, a tap to start,
// and the meals, wrecks, skeletons, money and refills that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "gameplay/continuous_looper.h"
#include "gameplay/eating_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/meal_fixture.h"
#include "gameplay/object_to_multiple_pieces.h"
#include "gameplay/shark_movement_controller.h"
#include "platform/game_object.h"
#include "platform/rendering/renderer.h"
#include "platform/scene.h"
#include "platform/serialization/scene_file.h"
#include "platform/time.h"
#include "pooling/pool_object_spawner.h"

using engine::GameObject;

namespace {

// One meal as the player saw it: what was eaten, how high the shark leapt
// while eating it, and whether the prey was carried in the mouth.
struct Meal {
  std::string prey;
  float highestLeap = 0.0f;
  bool carried = false;
};

class LevelFileTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const auto loaded = engine::LoadSceneFile(SHARKGAME_ASSETS_DIR "/scenes/Bay.json", "Bay.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    shark = GameObject::Find("Shark");
    ASSERT_TRUE(shark);
    eater = shark->GetComponent<game::EatingController>();
    ASSERT_TRUE(eater);
  }

  // A frame as the headless run plays it: the pointer first, then the step.
  void Frame() {
    ++frame;
    engine::InputState& in = engine().input();
    const engine::Vector2 centre{engine().screen().width * 0.5f, engine().screen().height * 0.5f};
    if (tap && frame == kTapFrame) {
      in.SetMousePosition(centre);
      in.SetMouseButton(0, true);
    } else if (tap && frame == kTapFrame + 1) {
      in.SetMouseButton(0, false);
    }
    if (drag && frame >= drag->from && frame <= drag->to) {
      if (frame == drag->from) in.SetMousePosition(centre);
      in.SetMouseButton(0, true);
      in.SetMousePosition(in.mousePosition() + engine::Vector2{drag->pixelsPerFrame, 0.0f});
    } else if (drag && frame == drag->to + 1) {
      in.SetMouseButton(0, false);
    }
    Step();
    Observe();
  }

  void Observe() {
    if (eater->IsInAnimation() && !wasEating) {
      game::GetEatenController* prey = eater->CurrentEaten();
      meals.push_back({prey ? prey->gameObject().name() : "?", 0.0f, false});
    }
    wasEating = eater->IsInAnimation();
    if (wasEating && !meals.empty()) {
      Meal& meal = meals.back();
      meal.highestLeap = std::max(meal.highestLeap, shark->transform().position().y);
      if (game::GetEatenController* prey = eater->CurrentEaten()) {
        const engine::Transform* parent = prey->transform().parent();
        if (parent && parent->gameObject().name() == "Mouth") meal.carried = true;
      }
    }
    for (auto* breakable : engine::FindObjectsOfType<game::ObjectToMultiplePieces>()) {
      const auto& pieces = breakable->toEnable;
      if (!pieces.empty() && pieces[0] && pieces[0]->activeSelf()) broken.insert(breakable->gameObject().name());
    }
    engine::SceneManager::ForEachRoot([this](GameObject& root) {
      for (auto* t : root.GetComponentsInChildren<engine::Transform>())
        if (t->gameObject().name() == "Skeleton(Clone)" && t->gameObject().activeSelf()) ++skeletonFrames;
    });
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }

  static constexpr int kTapFrame = 30;
  struct Drag {
    int from, to;
    float pixelsPerFrame;
  };
  bool tap = true;
  std::optional<Drag> drag;
  int frame = 0;
  GameObject* shark = nullptr;
  game::EatingController* eater = nullptr;
  testing_support::MoneyRecorder money;
  std::vector<Meal> meals;
  bool wasEating = false;
  std::set<std::string> broken;  // breakables seen in pieces
  int skeletonFrames = 0;        // frames times skeletons out
};

TEST_F(LevelFileTest, ATapStartsTheSwimAndTheBayFeedsTheShark) {
  Run(kTapFrame - 1);
  ASSERT_TRUE(game::GameManager::Instance);
  EXPECT_EQ(game::GameManager::Instance->State(), game::GameState::Pause);
  EXPECT_NEAR(shark->transform().position().z, 0.0f, 1e-4f) << "nobody swims before the tap";
  Run(2);
  EXPECT_EQ(game::GameManager::Instance->State(), game::GameState::Play);

  Run(720);
  ASSERT_GE(meals.size(), 4u);
  // Fish are bitten in passing: carried, no leap. Swimmers and boats need a dive.
  EXPECT_EQ(meals[0].prey, "Fish(Clone)");
  EXPECT_TRUE(meals[0].carried);
  EXPECT_LT(meals[0].highestLeap, 0.01f) << "a bite is no leap";
  EXPECT_EQ(meals[2].prey, "SwimmingHuman(Clone)");
  EXPECT_TRUE(meals[2].carried);
  EXPECT_GT(meals[2].highestLeap, 2.0f) << "a dive leaps out of the water";
  EXPECT_EQ(meals[3].prey, "Boat(Clone)");
  EXPECT_FALSE(meals[3].carried) << "a boat is wrecked where it is, never carried";
  EXPECT_TRUE(broken.count("Boat(Clone)"));
  EXPECT_GT(skeletonFrames, 0) << "an eaten fish leaves its skeleton";

  // Each meal pays by the prey's points: 10 for a fish or a swimmer, 40 for a boat.
  std::vector<int> paid;
  for (const auto& p : money.paid) paid.push_back(p.amount);
  EXPECT_EQ(paid, (std::vector<int>{10, 10, 10, 40}));
  EXPECT_EQ(log.Count("Path Complete"), 2);
  // A part the level lacks (a marker, a bone, a pool, an animator) says so in the log.
  for (const auto& entry : log.entries())
    EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.context << ": " << entry.message;
}

TEST_F(LevelFileTest, AnEatenPreysSpawnPointFillsAgainOnlyOffScreen) {
  GameObject* point = GameObject::Find("FishNear");
  ASSERT_TRUE(point);
  auto* spawner = point->GetComponent<game::PoolObjectSpawner>();
  auto* marker = point->GetComponent<engine::Renderer>();
  ASSERT_TRUE(spawner && marker);
  Run(1);
  GameObject* first = spawner->SpawnedGameObject();
  ASSERT_TRUE(first) << "every point fills at the start";

  GameObject* refill = nullptr;
  bool emptied = false;
  for (int i = 0; i < 900 && !refill; ++i) {
    Frame();
    if (!spawner->SpawnedGameObject()) emptied = true;
    if (emptied && spawner->SpawnedGameObject()) {
      refill = spawner->SpawnedGameObject();
      EXPECT_FALSE(marker->isVisible()) << "refilled in view at frame " << frame;
      EXPECT_GE(engine::Time::time(), spawner->ObjectDespawnedTime() + spawner->spawnInterval);
    }
  }
  ASSERT_TRUE(emptied) << "the fish at the point was never eaten";
  ASSERT_TRUE(refill) << "the point never filled again";
  EXPECT_EQ(refill->transform().position(), point->transform().position());
  EXPECT_FALSE(refill->GetComponent<game::GetEatenController>()->IsBeingEaten());
}

TEST_F(LevelFileTest, ADragSteersTheSharkIntoPreyOffItsCourse) {
  // The swimmer on the right is off the straight course; a drag to the right
  // turns the shark onto it.
  drag = Drag{kTapFrame + 10, kTapFrame + 25, 12.0f};
  Run(1);
  // A swipe: the turn follows the finger's speed.
  shark->GetComponent<game::SharkMovementController>()->UseSwipeSteering();
  Run(299);
  EXPECT_GT(shark->transform().position().x, 3.0f) << "the drag turned the shark right";
  bool ateSwimmer = false;
  for (const Meal& m : meals) ateSwimmer |= m.prey == "SwimmingHuman(Clone)";
  EXPECT_TRUE(ateSwimmer);

  // The turn dies away under angular drag while the shark swims on straight.
  Run(600);
  const engine::Vector3 at = shark->transform().position();
  const engine::Quaternion facing = shark->transform().rotation();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << "lost at frame " << frame;
  EXPECT_TRUE(std::isfinite(facing.w) && std::isfinite(facing.y));
}

TEST_F(LevelFileTest, OnlyTheMouthTakesPreyNotTheRadarsWiderReach) {
  Run(1);
  GameObject* fish = GameObject::Find("FishNear")->GetComponent<game::PoolObjectSpawner>()->SpawnedGameObject();
  ASSERT_TRUE(fish);
  // Beside the shark: inside the radar's reach, far from the mouth.
  fish->transform().SetPosition({5.0f, 0.0f, 0.0f});
  Run(10);
  EXPECT_TRUE(meals.empty()) << "the radar's contacts reached the eating side";
  fish->transform().SetPosition({0.0f, 0.0f, 1.5f});
  Run(10);
  ASSERT_EQ(meals.size(), 1u);
  EXPECT_EQ(meals[0].prey, "Fish(Clone)");
}

// Every kind of prey the bay holds, brought to the waiting shark's mouth in
// turn: how it is eaten, what it leaves and what it pays.
TEST_F(LevelFileTest, EachPreyOfTheBayIsEatenByItsKind) {
  struct Case {
    const char* spawnPoint;
    bool dive;
    bool carried;
    bool breaks;
    bool leavesSkeleton;
    int money;
  };
  const Case cases[] = {
      {"FishNear", false, true, false, true, 10}, {"SwimmerAhead", true, true, true, false, 10},
      {"PierMan", true, true, true, false, 10},   {"SurfSpot", true, true, true, false, 15},
      {"BoatLane", true, false, true, false, 40}, {"RivalDen", true, true, false, true, 25},
  };
  tap = false;  // the shark waits where it is, between its dives
  Run(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spawnPoint);
    GameObject* prey = GameObject::Find(c.spawnPoint)->GetComponent<game::PoolObjectSpawner>()->SpawnedGameObject();
    ASSERT_TRUE(prey);
    if (auto* looper = prey->GetComponent<game::ContinuousLooper>()) looper->StopLoop();
    meals.clear();
    broken.clear();
    skeletonFrames = 0;
    const size_t paidBefore = money.paid.size();
    const int pathsBefore = log.Count("Path Complete");
    prey->transform().SetPosition(shark->transform().position() + shark->transform().forward() * 1.5f);
    Run(300);  // past every delay: the break, the skeleton, the return at meal delay + 3 s
    ASSERT_EQ(meals.size(), 1u);
    EXPECT_EQ(meals[0].prey, prey->name());
    EXPECT_EQ(log.Count("Path Complete") - pathsBefore, c.dive ? 1 : 0);
    EXPECT_EQ(meals[0].carried, c.carried);
    EXPECT_EQ(broken.count(prey->name()) == 1, c.breaks);
    EXPECT_EQ(skeletonFrames > 0, c.leavesSkeleton);
    ASSERT_EQ(money.paid.size(), paidBefore + 1);
    EXPECT_EQ(money.paid.back().amount, c.money);
    EXPECT_FALSE(prey->activeSelf()) << "back in its pool";
  }
}

}  // namespace
