/*
 * Checks what happens to prey from the moment GetEaten is called: whether it is carried in the
 * mouth, when it breaks, when it is destroyed, what it leaves behind and what it is worth. The
 * tests build prey with the meal fixture, call GetEaten with a shared mouth transform and a meal
 * length, then step frames and watch for the outcome. Eating the player also involves the game
 * manager, whose failure countdown goes on when game time is stopped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gameplay/continuous_looper.h"
#include "gameplay/meal_fixture.h"
#include "gameplay/object_to_multiple_pieces.h"
#include "platform/time.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using Type = GetEatenController::EatableType;

namespace {

// Adds a mouth to the meal fixture. It sits at height 2, away from the origin where prey is
// placed, so being carried shows up in positions as well as in the parent.
class PreyTest : public testing_support::MealTest {
 protected:
  void SetUp() override {
    MealTest::SetUp();
    mouth = &GameObject::Create("Mouth")->transform();
    mouth->SetPosition({0, 2, 0});
  }
  // Seconds from now until `done`, in whole frames.
  template <class Done>
  float Until(Done done) {
    const float start = engine::Time::time();
    // The condition is tested before each step, so one that already holds gives 0. The limit of
    // 400 frames makes an event that never comes fail the time check instead of hanging the test.
    for (int i = 0; i < 400 && !done(); ++i) Step(1, kFrame);
    return engine::Time::time() - start;
  }
  // One breakable piece, hidden until the prey breaks.
  GameObject* AddPiece(GetEatenController& prey) {
    GameObject& go = prey.gameObject();
    GameObject* piece = GameObject::Create("Piece", &go.transform());
    piece->AddComponent<engine::Rigidbody>()->isKinematic = true;
    piece->SetActive(false);
    go.AddComponent<ObjectToMultiplePieces>()->toEnable.emplace_back(piece);
    return piece;
  }
  engine::Transform* mouth = nullptr;
};

TEST_F(PreyTest, EachKindBreaksAndLeavesOnItsOwnTimes) {
  struct Case {
    const char* name;
    Type type;
    bool breakable;  // has pieces
    float breaksAt;  // seconds after the meal began; below 0: does not break
    float leavesAt;  // seconds until it is destroyed (no spawner)
    bool carried;    // taken into the mouth
    bool collidersOff;
  };
  const Case cases[] = {
      {"human", Type::Human, true, 0.5f, 4.0f, true, true},
      {"boat", Type::Boat, true, 0.25f, 4.0f, false, false},
      {"surfboard", Type::SurfBoard, true, 0.5f, 4.0f, true, false},
      {"AI shark", Type::Shark, false, -1.0f, 1.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument leaves the prey inactive, so its pieces, agent and isAI flag are in place
    // before it is activated below.
    GetEatenController* prey = MakePrey(c.name, "Human", c.type, 1.0f, {0, 0, 0}, false);
    GameObject* piece = c.breakable ? AddPiece(*prey) : nullptr;
    auto* agent = prey->gameObject().AddComponent<engine::NavMeshAgent>();
    prey->isAI = c.type == Type::Shark;
    prey->gameObject().SetActive(true);
    // This reference turns false once the object is destroyed, which is how the test sees the prey
    // leave; a plain pointer would dangle.
    engine::Ref<GameObject> alive(&prey->gameObject());
    auto* collider = prey->GetComponent<engine::Collider>();

    prey->GetEaten(mouth, 1.0f);
    EXPECT_EQ(prey->transform().parent() == mouth, c.carried);
    EXPECT_EQ(collider->enabled(), !c.collidersOff);
    EXPECT_EQ(agent->enabled(), !(c.type == Type::Human || c.type == Type::Shark));
    if (piece) {
      EXPECT_NEAR(Until([&] { return piece->activeSelf(); }), c.breaksAt, kFrame);
      // The second wait starts where the first ended, so it expects the remainder: for the human,
      // 4.0 - 0.5 = 3.5 s.
      EXPECT_NEAR(Until([&] { return !alive; }), c.leavesAt - c.breaksAt, kFrame);
    } else {
      EXPECT_NEAR(Until([&] { return !alive; }), c.leavesAt, kFrame);
    }
  }
}

TEST_F(PreyTest, EatenLoopingBoatStopsWhereItIs) {
  GameObject* route = GameObject::Create("Route");
  GameObject::Create("A", &route->transform())->transform().SetPosition({0, 0, 0});
  GameObject::Create("B", &route->transform())->transform().SetPosition({100, 0, 0});
  GetEatenController* boat = MakePrey("Boat", "Boat", Type::Boat, 1.0f, {0, 0, 0}, false);
  boat->gameObject().AddComponent<ContinuousLooper>()->loopPointsParent = &route->transform();
  boat->gameObject().SetActive(true);
  RunFor(0.2f);
  boat->GetEaten(mouth, 1.0f);
  // Read after GetEaten, so the check covers movement in the frames that follow the meal's start.
  const Vector3 stopped = boat->transform().position();
  RunFor(0.2f);
  EXPECT_EQ(boat->transform().position(), stopped);
}

TEST_F(PreyTest, EatenAIFishLeavesItsSkeletonAtItsBone) {
  AddBonePool();
  GetEatenController* fish = MakeFish("Fish", 1.0f, {4, 0, 0});
  fish->isAI = true;
  // The offset tells the bone's place from the fish's own: the mouth at (0, 2, 0) plus (0, 0, -1)
  // gives the (0, 2, -1) expected below.
  fish->GetComponent<EatingController>()->bone->SetLocalPosition({0, 0, -1});
  RunFor(0.1f);
  fish->GetEaten(mouth, 0.5f);
  RunFor(0.6f);
  GameObject* skeleton = pools->pools[0].tempObject.get();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_TRUE(skeleton->activeSelf());
  EXPECT_EQ(skeleton->transform().parent(), &pools->pools[0].pool->transform()) << "no parent of its own";
  EXPECT_LT(glm::distance(skeleton->transform().position(), Vector3(0, 2, -1)), 1e-4f)
      << "where the bone was, in the mouth";
}

// The player's shark is destroyed when it is eaten (it has no spawner); the
// failure that follows two seconds later runs on real time all the same.
TEST_F(PreyTest, EatenPlayerStopsAtOnceAndTheLevelFailsTwoSecondsLater) {
  struct Case {
    const char* name;
    float timeScale;
    float mealDelay;
  };
  // With time scale 0 the 1.0 s meal cannot finish, so the shark stays; at scale 1 it is gone
  // after 0.5 s. The failure has to follow in both cases.
  const Case cases[] = {{"game stopped, shark held", 0.0f, 1.0f}, {"shark destroyed at 0.5 s", 1.0f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildShark(3);
    Play();
    ASSERT_EQ(manager->State(), GameState::Play);
    engine::Time::SetTimeScale(c.timeScale);
    engine::Ref<GameObject> alive(shark);
    ownPrey->GetEaten(mouth, c.mealDelay);
    EXPECT_FALSE(move->enabled());
    EXPECT_TRUE(shark->GetComponent<engine::Rigidbody>()->isKinematic);
    // 1.9 s and then 0.2 s bracket the two seconds: still in play at 1.9 s, ending at 2.1 s.
    Step(Frames(1.9f), kFrame);
    EXPECT_EQ(manager->State(), GameState::Play);
    EXPECT_EQ(static_cast<bool>(alive), c.timeScale == 0.0f);
    Step(Frames(0.2f), kFrame);
    EXPECT_EQ(manager->State(), GameState::EndingStarted) << "the failure ending runs";
    engine::Time::SetTimeScale(1.0f);
    Step(Frames(1.2f), kFrame);  // past the fail panel's delay
    // A shark held by the stopped clock may have finished its 1.0 s meal once time moved again, so
    // the reference is tested first. Whatever is left must go before the next case builds its own
    // shark.
    if (alive) GameObject::DestroyImmediate(alive.get());
  }
}

TEST_F(PreyTest, PreyOfTypeNoneOnlyCountsAsBeingEaten) {
  BuildShark(5);
  GetEatenController* prey = MakePrey("Buoy", "Human", Type::None, 1.0f);
  eater->OnTriggerStay(*prey->GetComponent<engine::Collider>());
  // Longer than the 4 s after which the slowest kinds above are destroyed, so a late effect would
  // show as well.
  RunFor(5.0f);
  EXPECT_TRUE(prey->IsBeingEaten());
  EXPECT_EQ(prey->transform().parent(), nullptr);
  EXPECT_TRUE(prey->GetComponent<engine::Collider>()->enabled());
}

TEST_F(PreyTest, MoneyComesFromTheTableByTruncatedPointsAndOddPointsPayNothing) {
  struct Case {
    const char* name;
    float points;
    int32_t money;
    bool logged;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The table runs from entry 0 to entry 29. Truncation goes toward zero, so -0.5 still reads
  // entry 0 while -1 falls outside. The huge, infinite and not-a-number values have no int
  // equivalent, and converting them in C++ is undefined, so they must be turned away before the
  // conversion.
  const Case cases[] = {
      {"2.9 reads entry 2", 2.9f, 20, false},
      {"0 reads entry 0", 0.0f, 5, false},
      {"-0.5 truncates to entry 0", -0.5f, 5, false},
      {"last entry", 29.99f, 129, false},
      {"-1 is before the table", -1.0f, 0, true},
      {"30 is past the table", 30.0f, 0, true},
      {"huge", 1e10f, 0, true},
      {"not a number", std::nanf(""), 0, true},
      {"infinite", inf, 0, true},
      {"minus infinite", -inf, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    GetEatenController* prey = MakePrey("Prey", "Human", Type::Human, c.points);
    // A value that no case expects: it shows that the first frame overwrites the field, even when
    // the prey is worth 0.
    prey->moneyAwarded = 77;
    Step(1, kFrame);
    EXPECT_EQ(prey->moneyAwarded, c.money);
    EXPECT_EQ(log.Count("no money entry"), c.logged ? 1 : 0);
    GameObject::DestroyImmediate(&prey->gameObject());
  }
}

TEST_F(PreyTest, MissingPartsAreReportedOnceAndTheRestOfTheMealRuns) {
  GameObject* go = GameObject::Create("Swimmer");
  go->AddComponent<engine::SphereCollider>();
  auto* prey = go->AddComponent<GetEatenController>();
  prey->eatableType = Type::Human;
  // The second meal shows that a missing part is reported once per object and not once per meal.
  for (int meal = 0; meal < 2; ++meal) {
    prey->GetEaten(mouth, 0.2f);
    RunFor(3.5f);
  }
  EXPECT_EQ(log.Count("Swimmer has no NavMeshAgent"), 1);
  EXPECT_EQ(log.Count("Swimmer has no ObjectToMultiplePieces"), 1);
  EXPECT_EQ(log.Count("Swimmer has no PoolObjectController"), 1);
  EXPECT_EQ(log.Count("Swimmer has no AnimationsHandler"), 1);
  EXPECT_EQ(go->transform().parent(), mouth);
  EXPECT_FALSE(go->GetComponent<engine::Collider>()->enabled());
}

}  // namespace
