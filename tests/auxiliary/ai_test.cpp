/*
 * Drives one AI walker on a flat nav mesh and checks where it decides to go and when it may move.
 * The fixture builds ground and walker for each test; the tests then call StartMovement or fire
 * the game events and read the choice back from currentDestination, with the log telling which
 * branch was taken. Layers tell the AI what an object is, so a target needs a collider on the
 * right layer and one Step before a search can find it.
 */
#include "auxiliary/ai.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "gameplay/animations_handler.h"
#include "platform/animation/animator.h"
#include "platform/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_region.h"
#include "platform/physics/sphere_collider.h"
#include "platform/transform.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Layer indices, not masks: the AI's mask fields take the shifted bits, 1 << 8 = 256 and 1 << 10 =
// 1024.
constexpr int kPlayerLayer = 8;
constexpr int kPowerUpLayer = 10;

class AITest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* ground = GameObject::Create("Ground");
    auto* region = ground->AddComponent<engine::NavMeshRegion>();
    region->size = {200, 200};
    // The region was added before its size was set, so it is switched off and on again to come up
    // with the 200 by 200 area.
    region->SetEnabled(false);
    region->SetEnabled(true);

    walker = GameObject::Create("Walker");
    // Kept inactive while the parts are added and tuned, so that they wake together with the
    // controller, masks and agent speed already in place.
    walker->SetActive(false);
    animator = walker->AddComponent<engine::Animator>();
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->parameters = {{"Idle", engine::AnimatorControllerParameterType::Trigger}};
    engine::AnimatorControllerLayer layer;
    layer.states = {{"Walk", 1.0f, 1.0f, true}};
    controller->layers = {layer};
    animator->runtimeAnimatorController = controller;
    walker->AddComponent<AnimationsHandler>();
    agent = walker->AddComponent<engine::NavMeshAgent>();
    agent->speed = 2.0f;
    ai = walker->AddComponent<AI>();
    ai->playerLayerMask = 1 << kPlayerLayer;
    ai->powerUpLayerMask = 1 << kPowerUpLayer;
    ai->speedMultiplier = 3.0f;
    walker->SetActive(true);
  }
  GameObject* Thing(const std::string& name, int layer, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->isTrigger = true;  // searches see triggers too
    return go;
  }
  float DistanceTo(const Vector3& p) const { return engine::math::Distance(ai->currentDestination(), p); }

  GameObject* walker = nullptr;
  engine::Animator* animator = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  AI* ai = nullptr;
};

TEST_F(AITest, StartsAndStopsWithTheGameAndIdlesWhenStopped) {
  // Switched off first, so that finding it enabled afterwards can only be the work of StartGame.
  agent->SetEnabled(false);
  EventManager::Get<StartGame>().Execute();
  EXPECT_TRUE(agent->enabled());
  EXPECT_LE(DistanceTo(Vector3(0.0f)), 4.0f) << "a random step of at most stepLenght";
  EXPECT_EQ(agent->destination(), ai->currentDestination());
  EventManager::Get<PauseGame>().Execute();
  EXPECT_FALSE(agent->enabled());
  EXPECT_TRUE(animator->GetBool("Idle")) << "the idle trigger fired";

  ai->EnableHighSpeed();
  EXPECT_FLOAT_EQ(agent->speed, 6.0f);
  ai->DisableHighSpeed();
  EXPECT_FLOAT_EQ(agent->speed, 2.0f);

  // PauseGame has left the agent off, so a walker that still listened would show itself by
  // switching it on again.
  walker->SetActive(false);
  EventManager::Get<StartGame>().Execute();
  EXPECT_FALSE(agent->enabled()) << "a disabled character no longer listens";
}

TEST_F(AITest, HeadsForWhatIsInRangeAsItsPercentagesAllow) {
  struct Case {
    const char* name;
    bool player, powerUp;
    // Works as a threshold against going: at 0 the target is taken on all 30 tries, at 101 on
    // none.
    int32_t percentage;    // for whichever one is there
    const char* expected;  // "player", "powerup", "random" or "either"
  };
  const Case cases[] = {
      {"player, percentage 0", true, false, 0, "player"},
      {"player, percentage 101", true, false, 101, "random"},
      {"power-up, percentage 0", false, true, 0, "powerup"},
      {"power-up, percentage 101", false, true, 101, "random"},
      {"both", true, true, 101, "either"},  // a coin toss; the percentages play no part
  };
  const Vector3 playerAt(15, 0, 0), powerUpAt(0, 0, 15);
  for (const Case& c : cases) {
    GameObject* player = c.player ? Thing("Hero", kPlayerLayer, playerAt) : nullptr;
    GameObject* powerUp = c.powerUp ? Thing("Gem", kPowerUpLayer, powerUpAt) : nullptr;
    Thing("FarGem", kPowerUpLayer, {0, 0, 40});  // beyond the search radius
    ai->playerFollowPercentage = c.percentage;
    ai->powerUpCollectPercentage = c.percentage;
    Step();  // the colliders join the world
    int sawPlayer = 0, sawPowerUp = 0;
    // Thirty picks make the coin toss dependable: a fair coin misses one of the two sides
    // throughout only once in 2^29 runs.
    for (int i = 0; i < 30; ++i) {
      log.Clear();
      ai->StartMovement();
      // The two targets and the random step cannot be confused: a step of at most 4 from near the
      // origin stays about 11 units short of a target 15 away. A player is approached to within 4
      // units, a power-up exactly.
      const bool atPlayer = DistanceTo(playerAt) <= 4.0f;
      const bool atPowerUp = DistanceTo(powerUpAt) < 1e-4f;
      sawPlayer += atPlayer;
      sawPowerUp += atPowerUp;
      if (atPlayer) {
        EXPECT_TRUE(log.Contains(c.powerUp ? "both around but player Hero" : "around player Hero"));
      }
      if (atPowerUp) {
        EXPECT_TRUE(log.Contains(c.player ? "both around but powerup Gem" : "powerup Gem"));
      }
      if (!atPlayer && !atPowerUp) {
        EXPECT_LE(DistanceTo(Vector3(0.0f)), 4.0f) << c.name;
      }
    }
    const std::string expected = c.expected;
    EXPECT_EQ(sawPlayer > 0, expected == "player" || expected == "either") << c.name;
    EXPECT_EQ(sawPowerUp > 0, expected == "powerup" || expected == "either") << c.name;
    if (expected != "either" && expected != "random") {
      EXPECT_EQ(sawPlayer + sawPowerUp, 30) << c.name;
    }
    for (GameObject* go : {player, powerUp}) {
      if (go) engine::Object::Destroy(go);
    }
    // Lets the removal take effect, so that the next case does not find this one's Hero or Gem.
    Step();
  }
}

TEST_F(AITest, PicksTheNextStepOnArrivalButKeepsAPartialPath) {
  ai->StartMovement();
  Step(600);  // ten seconds of wandering in steps of at most 4 units
  EXPECT_LE(engine::math::Distance(walker->transform().position(), ai->currentDestination()), 6.5f)
      << "it keeps picking new steps near where it walks";
  const Vector3 before = ai->currentDestination();
  // Two seconds at speed 2 cover 4 units, the longest possible step, so at least one arrival falls
  // in this stretch.
  Step(120);
  EXPECT_NE(ai->currentDestination(), before);

  // A destination off the walkable area gives a partial path, which is kept.
  agent->SetDestination({500, 0, 0});
  // Without a partial path the check below would prove nothing, so the test ends here if the agent
  // reports another status.
  ASSERT_EQ(agent->pathStatus(), engine::NavMeshPathStatus::PathPartial);
  Step(600);
  EXPECT_EQ(agent->destination(), Vector3(500, 0, 0));
}

}  // namespace
