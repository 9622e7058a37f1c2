/*
 * Tests how AIMovement chooses where to swim, when it chooses again, and how pausing, boosts, pods
 * and missing components change that. The fixture lays a walkable square and builds sharks and
 * prey as inactive objects, or under an inactive parent, so they wake fully configured. Some tests
 * call SetNewDestination and read CurrentDestination at once. Others step frames and watch
 * CurrentMovementStartedTime, whose change marks a new decision. Objects that are moved get a
 * stepped frame before the next search, so the search works on their new positions.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "gameplay/ai_boost.h"
#include "gameplay/ai_movement.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/human_animations.h"
#include "gameplay/pod_of_fish.h"
#include "gameplay_fixture.h"
#include "platform/navigation/nav_mesh_region.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene.h"
#include "platform/serialization/scene_file.h"

using namespace game;
using engine::GameObject;
using engine::Object;
using engine::Vector3;

namespace {

// Distance on the x-z plane. Height is left out because wandering is bounded by a horizontal
// radius, and the tests check y separately.
float Flat(const Vector3& a, const Vector3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

class AIMovementTest : public testing_support::EngineTest {
 protected:
  // The base class makes the engine, so it has to run before any object is created. The sea comes
  // before the sharks because their agents need something walkable when they wake.
  void SetUp() override {
    EngineTest::SetUp();
    Sea(400.0f);
  }
  // A square walkable area of `size` world units around the origin.
  static void Sea(float size) {
    // Kept inactive until the size is set, so the region becomes active with its final extent. A
    // size of 400 reaches from -200 to 200 on both axes.
    GameObject* sea = GameObject::Create("Sea");
    sea->SetActive(false);
    sea->AddComponent<engine::NavMeshRegion>()->size = {size, size};
    sea->SetActive(true);
  }
  // An AI shark with every part it works with; `tune` runs before it wakes.
  AIMovement* Shark(
      const Vector3& at, float eatPoints = 3.0f, const std::function<void(AIMovement&)>& tune = [](AIMovement&) {},
      engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("Rival", parent);
    go->SetActive(false);
    go->transform().SetPosition(at);
    go->SetTag("Shark");
    // This is the base speed behind the boost figures below: 4 times the default multiplier of 1.5
    // gives 6.
    go->AddComponent<engine::NavMeshAgent>()->speed = 4.0f;
    animator = testing_support::AddCharacterAnimator(*go);
    go->AddComponent<AnimationsHandler>();
    auto* prey = go->AddComponent<GetEatenController>();
    prey->isAI = true;
    prey->pointsRequiredToEat = eatPoints;
    auto* evolution = go->AddComponent<EvolutionController>();
    evolution->isAI = true;
    // The same number serves as the price of eating this shark and as its own eating strength, so
    // prey costing up to eatPoints is within its reach.
    evolution->_eatPointsGathered = eatPoints;
    go->AddComponent<EatingController>()->isAI = true;
    auto* ai = go->AddComponent<AIMovement>();
    ai->eatableLayerMask = engine::LayerMask::GetMask({"Eatable"});
    // Runs after the defaults above, so it can override them, and before activation, so the values
    // are in place when the components wake.
    tune(*ai);
    go->SetActive(true);
    return ai;
  }
  // Prey on the "Eatable" layer; its prey data on the collider's object or, with `dataAbove`, on its parent.
  static GameObject* Prey(const std::string& name, const Vector3& at, float points, bool dataAbove = false) {
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(at);
    root->SetLayer(engine::LayerMask::NameToLayer("Eatable"));
    // The collider goes on `holder` while the prey data stays on `root`. When the two differ, the
    // search has to climb from the collider to its parent to learn the points.
    GameObject* holder = root;
    if (dataAbove) {
      holder = GameObject::Create("Body", &root->transform());
      holder->SetLayer(root->layer());
    }
    holder->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    root->AddComponent<GetEatenController>()->pointsRequiredToEat = points;
    return root;
  }
  // Overwritten by each call of Shark, so it belongs to the shark made last.
  engine::Animator* animator = nullptr;
};

TEST_F(AIMovementTest, DesignerFieldsInDeclarationOrderWithTheirDefaults) {
  const auto result = engine::LoadSceneText(R"({ "objects": [ { "name": "A", "components": [
      { "type": "AIMovement" }, { "type": "AIBoost" }, { "type": "HumanAnimations" } ] } ] })",
                                            "defaults.json");
  ASSERT_TRUE(result.ok) << result.error;
  const GameObject& a = *result.roots[0];
  const auto json = [](const char* text) { return nlohmann::ordered_json::parse(text); };
  // ordered_json compares members in sequence, so a field that moved fails here just as a changed
  // default does. Scenes and tools that rely on the names would notice a renamed field in the same
  // way.
  EXPECT_EQ(engine::DumpFields(*a.GetComponent<AIMovement>()),
            json(R"({"isPodFish":false,"podRadius":10.0,"boostDuration":1.0,"boostMultiplier":1.5,)"
                 R"("movementMaxTime":5.0,"movementAtATimeLength":10.0,"eatableCheckRadius":20.0,)"
                 R"("eatableLayerMask":[]})"));
  EXPECT_EQ(engine::DumpFields(*a.GetComponent<AIBoost>()), json(R"({"boostInterval":5.0})"));
  EXPECT_EQ(engine::DumpFields(*a.GetComponent<HumanAnimations>()), json(R"({"isMovingHuman":false})"));
}

TEST_F(AIMovementTest, WanderRadiusIsPodRadiusWhateverTheOtherLengthSays) {
  struct Case {
    const char* name;
    float podRadius;
    float movementAtATimeLength;
    float expected;
  };
  // One case has the other length below podRadius and one has it above. If movementAtATimeLength
  // were used, the first case would stay within 4 and miss the lower bound of 8, and the second
  // would break the upper bound of 3.
  const Case cases[] = {{"defaults", 10.0f, 4.0f, 10.0f}, {"small pod, long length", 3.0f, 50.0f, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIMovement* ai = Shark({0, 0, 0}, 3.0f, [&](AIMovement& m) {
      m.podRadius = c.podRadius;
      m.movementAtATimeLength = c.movementAtATimeLength;
    });
    // Moved after waking, so the samples show that the circle is centred on where the shark is now
    // and not on where it woke.
    ai->transform().SetPosition({20, 1, -30});
    float farthest = 0.0f;
    for (int i = 0; i < 300; ++i) {
      ai->SetNewDestination();
      const Vector3 d = ai->CurrentDestination();
      farthest = std::max(farthest, Flat(d, {20, 1, -30}));
      ASSERT_FLOAT_EQ(d.y, 1.0f) << "at the height where it is";
    }
    EXPECT_LE(farthest, c.expected + 1e-4f);
    // The upper bound alone would pass if the shark picked its own position each time. With 300
    // samples, at least one has to land beyond 80% of the radius: 8 of 10, or 2.4 of 3.
    EXPECT_GT(farthest, 0.8f * c.expected);
    // The shark is destroyed and a frame stepped, so the next case starts without it.
    Object::Destroy(&ai->gameObject());
    Step();
  }
}

TEST_F(AIMovementTest, APodFishWandersAroundWhereItWasEnabledAtThatHeight) {
  GameObject* school = GameObject::Create("School");
  school->SetActive(false);
  school->AddComponent<PodOfFish>();
  // Both fish are made under the inactive school, so they stay asleep although Shark activates
  // them. They wake together with PodOfFish when the school is switched on.
  AIMovement* a = Shark(
      {5, 0, 5}, 1.0f, [](AIMovement&) {}, &school->transform());
  AIMovement* b = Shark(
      {8, 0, 5}, 1.0f, [](AIMovement&) {}, &school->transform());
  school->SetActive(true);
  EXPECT_TRUE(a->isPodFish);
  EXPECT_TRUE(b->isPodFish);
  ASSERT_EQ(school->GetComponent<PodOfFish>()->AIMovements().size(), 2u);

  // Home stays at (5, 0, 5). The move puts the fish about 78 units from there at height 2, so a
  // circle around its present position would lie at least 67 units from home and fail both checks.
  a->transform().SetPosition({60, 2, 60});  // the school drifted
  for (int i = 0; i < 100; ++i) {
    a->SetNewDestination();
    ASSERT_LE(Flat(a->CurrentDestination(), {5, 0, 5}), 10.0f + 1e-4f);
    ASSERT_FLOAT_EQ(a->CurrentDestination().y, 0.0f);
  }
}

// With the default radius of 20, the prey at 15 is found and the one at 40 is not. The order in
// which prey was first seen then decides, not the distance.
TEST_F(AIMovementTest, TheFirstRememberedEatablePreyWinsOverANearerOne) {
  AIMovement* ai = Shark({0, 0, 0});
  GameObject* far = Prey("Far", {15, 0, 0}, 1.0f);
  GameObject* near = Prey("Near", {0, 0, 40}, 1.0f);  // out of range for now
  ai->SetNewDestination();
  EXPECT_EQ(ai->CurrentDestination(), Vector3(15, 0, 0));

  // Now 3 units away against 15 for the other, so a nearest-first choice would change the
  // destination here.
  near->transform().SetPosition({0, 0, 3});
  Step();
  ai->SetNewDestination();
  EXPECT_EQ(ai->CurrentDestination(), Vector3(15, 0, 0)) << "still the one seen first";
  ASSERT_EQ(ai->EatableColliders().size(), 2u);

  // At 60 it is outside the radius and drops out of the remembered list. That moves the nearer
  // prey to the front, which the count of one confirms.
  far->transform().SetPosition({60, 0, 0});
  Step();
  ai->SetNewDestination();
  EXPECT_EQ(ai->CurrentDestination(), Vector3(0, 0, 3)) << "once the first has left the radius";
  EXPECT_EQ(ai->EatableColliders().size(), 1u);
}

TEST_F(AIMovementTest, WhichPreyInRangeItHeadsFor) {
  struct Case {
    const char* name;
    float points;
    bool dataAbove;
    bool chosen;
  };
  // The shark has 3 points. Prey costing 3 is taken because equality is enough, and prey costing 4
  // is ignored, which leaves the shark wandering.
  const Case cases[] = {
      {"points equal to its own", 3.0f, false, true},
      {"one point more", 4.0f, false, false},
      {"prey data on the collider's parent", 2.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIMovement* ai = Shark({0, 0, 0}, 3.0f);
    GameObject* prey = Prey("Prey", {6, 0, 6}, c.points, c.dataAbove);
    ai->SetNewDestination();
    EXPECT_EQ(ai->CurrentDestination() == Vector3(6, 0, 6), c.chosen);
    // Prey at (6, 0, 6) is about 8.49 units away, so 9 bounds the chosen case. A refused prey
    // leaves a wander point within the default pod radius of 10.
    EXPECT_LE(Flat(ai->CurrentDestination(), {0, 0, 0}), c.chosen ? 9.0f : 10.0f);
    Object::Destroy(&ai->gameObject());
    Object::Destroy(prey);
    Step();
  }
}

// The shark is on its own search layer here, so its body and fin turn up in the search along with
// the rock and the real prey. The fin matters because climbing from it to find prey data ends at
// the shark itself.
TEST_F(AIMovementTest, ItsOwnBodyAndCollidersWithoutPreyDataAreSkipped) {
  AIMovement* ai = Shark({0, 0, 0}, 3.0f);
  GameObject* shark = &ai->gameObject();
  shark->SetLayer(engine::LayerMask::NameToLayer("Eatable"));
  shark->AddComponent<engine::SphereCollider>();  // next to its own prey data
  GameObject* fin = GameObject::Create("Fin", &shark->transform());
  fin->SetLayer(shark->layer());
  fin->transform().SetLocalPosition({0, 0, 2});
  fin->AddComponent<engine::SphereCollider>();  // below it
  GameObject* rock = GameObject::Create("Rock");
  rock->SetLayer(shark->layer());
  rock->transform().SetPosition({4, 0, 0});
  rock->AddComponent<engine::SphereCollider>();
  GameObject* prey = Prey("Prey", {-7, 0, 0}, 1.0f);

  ai->SetNewDestination();
  // Shark, fin, rock and prey make four. Unsuitable colliders are therefore remembered, and the
  // filtering happens when a destination is picked from the list.
  EXPECT_EQ(ai->EatableColliders().size(), 4u);
  EXPECT_EQ(ai->CurrentDestination(), Vector3(-7, 0, 0));
  Object::Destroy(prey);
  Step();
  // Nothing left in the list qualifies, so the shark must wander instead of falling back on one of
  // the three skipped colliders.
  ai->SetNewDestination();
  EXPECT_EQ(ai->EatableColliders().size(), 3u) << "a destroyed collider leaves the list";
  EXPECT_NE(ai->CurrentDestination(), shark->transform().position());
  EXPECT_NE(ai->CurrentDestination(), fin->transform().position());
  EXPECT_NE(ai->CurrentDestination(), Vector3(4, 0, 0));
}

TEST_F(AIMovementTest, APartialPathStillGetsANewDestinationEveryMaxTime) {
  // Replaces the 400 unit sea from SetUp with one that ends 5 units from the origin. The prey at x
  // = 14 is inside the search radius of 20 but 9 units past the edge, so the path to it can only
  // be partial.
  engine::NavMesh::Clear();
  Sea(10.0f);
  Prey("OnTheBeach", {14, 0, 0}, 1.0f);  // in range, off the walkable area
  AIMovement* ai = Shark({0, 0, 0});
  engine::NavMeshAgent* agent = ai->GetComponent<engine::NavMeshAgent>();
  // Seeded with the decision taken on waking, so the list holds that one plus each later change.
  std::vector<float> decisions{ai->CurrentMovementStartedTime()};
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Step();
    if (ai->CurrentMovementStartedTime() != decisions.back()) decisions.push_back(ai->CurrentMovementStartedTime());
  }
  EXPECT_EQ(agent->pathStatus(), engine::NavMeshPathStatus::PathPartial);
  EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-3f) << "at the edge, nearer than 2.5 to the path's end";
  // Twelve seconds with a limit of 5 give the waking decision and those near 5 s and 10 s; the
  // next would be due at 15 s. More entries would mean that standing at the edge of a partial path
  // counts as arriving.
  ASSERT_EQ(decisions.size(), 3u);
  EXPECT_NEAR(decisions[1], 5.0f, 0.05f);
  EXPECT_NEAR(decisions[2], 10.0f, 0.1f);
  EXPECT_EQ(ai->CurrentDestination(), Vector3(14, 0, 0));
}

TEST_F(AIMovementTest, OnArrivalItChoosesAgainAndKeepsMoving) {
  // A limit of 1000 s takes the timer out of play, so each new decision within these 20 s comes
  // from arriving.
  AIMovement* ai = Shark({0, 0, 0}, 3.0f, [](AIMovement& m) { m.movementMaxTime = 1000.0f; });
  int decisions = 0;
  float last = ai->CurrentMovementStartedTime();
  Vector3 destination = ai->CurrentDestination();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    Step();
    if (ai->CurrentMovementStartedTime() != last) {
      ++decisions;
      last = ai->CurrentMovementStartedTime();
      destination = ai->CurrentDestination();
    }
  }
  // Twenty seconds at 4 units per second cover up to 80 units, and a leg is at most 10 units long.
  // Three decisions is therefore a loose bound that leaves room for turning and speeding up.
  EXPECT_GE(decisions, 3) << "wandering 20 s at 4 units per second over a radius of 10";
  EXPECT_LE(Flat(ai->transform().position(), destination), 10.0f);
}

TEST_F(AIMovementTest, NoMovementInTheFirstSceneOfTheBuild) {
  struct Case {
    int buildIndex;
    bool moves;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.buildIndex);
    AIMovement* ai = nullptr;
    // The builder is registered under the scene listed at this index, so the load by index below
    // runs it. Sea and shark are made inside it because they have to belong to the scene being
    // loaded.
    engine::SceneManager::SetBuilder(engine::Engine::Get().buildSettings().scenes[static_cast<size_t>(c.buildIndex)],
                                     [&](engine::Scene&) {
                                       Sea(400.0f);
                                       ai = Shark({0, 0, 0});
                                       return true;
                                     });
    engine::SceneManager::LoadSceneNow(c.buildIndex);
    ASSERT_NE(ai, nullptr);
    Step(30);
    // Sent in both cases, so the first scene is shown to hold the shark still even after the event
    // that normally sets it going.
    EventManager::Get<StartGame>().Execute();
    Step(90);
    EXPECT_EQ(Flat(ai->transform().position(), {0, 0, 0}) > 1.0f, c.moves);
  }
}

TEST_F(AIMovementTest, PauseStopsItIdleAndStartGameSendsItOffAgain) {
  AIMovement* ai = Shark({0, 0, 0});
  engine::NavMeshAgent* agent = ai->GetComponent<engine::NavMeshAgent>();
  Step(30);
  EventManager::Get<PauseGame>().Execute();
  // No frame is stepped after the event, so the animation and the agent must react while Execute
  // runs.
  EXPECT_TRUE(animator->GetBool("Idle")) << "the idle trigger";
  EXPECT_FALSE(agent->enabled());
  const Vector3 stopped = ai->transform().position();
  const float decided = ai->CurrentMovementStartedTime();
  // Six seconds is longer than the default movementMaxTime of 5, so a timer that kept running
  // through the pause would have made a decision.
  Step(60 * 6);
  EXPECT_EQ(ai->transform().position(), stopped);
  EXPECT_EQ(ai->CurrentMovementStartedTime(), decided) << "no decisions while stopped";

  EventManager::Get<StartGame>().Execute();
  EXPECT_TRUE(agent->enabled());
  // The new decision is taken inside the event as well. Its time is later because six seconds
  // passed during the pause.
  EXPECT_GT(ai->CurrentMovementStartedTime(), decided);
  Step(60);
  EXPECT_GT(Flat(ai->transform().position(), stopped), 0.5f);
}

TEST_F(AIMovementTest, BoostSpeedsAgentAndAnimationForItsDurationAndGrowthLasts) {
  AIMovement* ai = Shark({0, 0, 0}, 3.0f, [](AIMovement& m) { m.boostDuration = 0.5f; });
  engine::NavMeshAgent* agent = ai->GetComponent<engine::NavMeshAgent>();
  Step();
  ai->Boost();
  Step();
  EXPECT_FLOAT_EQ(agent->speed, 6.0f);
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);
  // Thirty steps of 1/60 s equal the whole boost duration, and one step has already passed, so the
  // boost is over.
  Step(30);
  EXPECT_FLOAT_EQ(agent->speed, 4.0f);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
  // An exact zero: the time left is clamped at the end and does not run below it.
  EXPECT_EQ(ai->BoostDurationLeft(), 0.0f);

  ai->IncreaseSpeed(1.0f);
  Step();
  EXPECT_FLOAT_EQ(agent->speed, 5.0f) << "the gain of growing is kept";
  // The multiplier works on the grown speed: (4 + 1) * 1.5 = 7.5. Boosting the starting speed and
  // adding the gain afterwards would give 7.
  ai->Boost();
  Step();
  EXPECT_FLOAT_EQ(agent->speed, 7.5f);
}

TEST_F(AIMovementTest, TwoSharkContactsWithinTheIntervalBoostOnceAndOthersNever) {
  AIMovement* ai = Shark({0, 0, 0}, 3.0f, [](AIMovement& m) { m.boostDuration = 0.2f; });
  engine::NavMeshAgent* agent = ai->GetComponent<engine::NavMeshAgent>();
  agent->SetEnabled(false);                                 // held still, so that contacts come only from the visitors
  ai->gameObject().AddComponent<engine::SphereCollider>();  // its own body, inside its own sensor
  GameObject* sensor = GameObject::Create("Sensor", &ai->transform());
  // With a kinematic body of its own, the sensor receives the trigger contacts, which is where
  // AIBoost sits.
  sensor->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* trigger = sensor->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  trigger->radius = 2.0f;
  sensor->AddComponent<AIBoost>();

  GameObject* shark = GameObject::Create("Player");
  shark->SetTag("Shark");
  shark->AddComponent<engine::SphereCollider>();
  GameObject* boat = GameObject::Create("Boat");
  boat->SetTag("Boat");
  boat->AddComponent<engine::SphereCollider>();
  const Vector3 away(100, 0, 100);
  shark->transform().SetPosition(away);
  boat->transform().SetPosition(away + Vector3(10, 0, 0));

  // Who touches the trigger at which second (each visit lasts a quarter second).
  struct Visit {
    float at;
    GameObject* who;
    bool boosts;
  };
  // The default interval is 5 s. The shark at 3.0 comes 2.5 s after the first boost and is
  // refused, the boat has the wrong tag, and the shark at 6.0 comes 5.5 s after and boosts again.
  const Visit visits[] = {{0.5f, shark, true}, {3.0f, shark, false}, {4.0f, boat, false}, {6.0f, shark, true}};
  std::vector<float> boosts;  // seconds at which one started
  float before = 0.0f;
  for (int frame = 1; frame <= 60 * 7; ++frame) {
    const float t = frame / 60.0f;
    for (const Visit& v : visits) {
      // The visit times all fall on whole frames, for example 0.5 s on frame 30 and 0.75 s on
      // frame 45. Frames are about 0.0167 s apart, so this tolerance matches exactly one of them.
      if (std::abs(t - v.at) < 1e-3f) v.who->transform().SetPosition({0, 0, 0});
      if (std::abs(t - (v.at + 0.25f)) < 1e-3f)
        v.who->transform().SetPosition(v.who == shark ? away : away + Vector3(10, 0, 0));
    }
    Step();
    // The time left falls during a boost and rises only when one starts, so a rise marks a start.
    // Each boost lasts 0.2 s and is long over before the next visit.
    if (ai->BoostDurationLeft() > before + 1e-4f) boosts.push_back(t);
    before = ai->BoostDurationLeft();
  }
  ASSERT_EQ(boosts.size(), 2u);
  EXPECT_NEAR(boosts[0], 0.5f, 0.05f);
  EXPECT_NEAR(boosts[1], 6.0f, 0.05f);
}

TEST_F(AIMovementTest, MissingPartsAreReportedOnceAndNothingElseHappens) {
  GameObject* bare = GameObject::Create("Bare");
  auto* ai = bare->AddComponent<AIMovement>();
  // Longer than the 5 s limit, so the timed decision also comes due without an agent. The calls
  // that follow try the public methods in the same state.
  Step(60 * 6);
  ai->Boost();
  ai->IncreaseSpeed(1.0f);
  ai->StopMovement();
  ai->SetNewDestination();
  Step(60);
  EXPECT_EQ(log.Count("Bare has no NavMeshAgent"), 1);
  EXPECT_EQ(log.Count("Bare has no EatingController"), 1);
  EXPECT_EQ(log.Count("Bare has no AnimationsHandler"), 1);
  EXPECT_EQ(log.Count("Bare has no EvolutionController"), 1);
  // The total equals the four reports above, so none of the frames or calls added another line.
  EXPECT_EQ(log.Count("AIMovement"), 4);

  AIMovement* blind = Shark({0, 0, 0}, 3.0f, [](AIMovement& m) { m.eatableCheckRadius = -1.0f; });
  Prey("Prey", {3, 0, 0}, 1.0f);
  Step();
  // Called twice on top of the search made on waking, yet the unusable radius may be logged a
  // single time. The prey 3 units away would be chosen under the default radius.
  blind->SetNewDestination();
  blind->SetNewDestination();
  EXPECT_NE(blind->CurrentDestination(), Vector3(3, 0, 0)) << "it only wanders";
  EXPECT_EQ(log.Count("has no usable eatableCheckRadius (-1.000000)"), 1);

  // This sensor has no AIMovement on itself or above it, so a contact that would otherwise boost
  // has nothing to boost and is reported.
  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<engine::Rigidbody>()->isKinematic = true;
  loose->AddComponent<engine::SphereCollider>()->isTrigger = true;
  loose->AddComponent<AIBoost>();
  GameObject* shark = GameObject::Create("Shark");
  shark->SetTag("Shark");
  shark->transform().SetPosition({50, 0, 50});
  shark->AddComponent<engine::SphereCollider>();
  Step(3);  // the first boost may come only after a frame
  shark->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_EQ(log.Count("Loose has no AIMovement"), 1);
}

}  // namespace
