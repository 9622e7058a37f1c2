/*
 * Tests a meal from contact to payment: who may be eaten, how long each kind of meal takes, and
 * what the shark gets back afterwards. Most tests build a shark through the meal fixture, call
 * OnTriggerStay with the prey's collider so the meal starts at a known moment, then step frames
 * and look at events, payments and log lines. Prey often waits out of reach until Play has run, so
 * that no meal starts early. The later tests cover growth through size upgrades, camera shake and
 * AI sharks that hunt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/ai_movement.h"
#include "gameplay/meal_fixture.h"
#include "persistence/save_manager.h"
#include "platform/time.h"
#include "pooling/pool_object_spawner.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using testing_support::EventJournal;
using testing_support::MoneyRecorder;

namespace {

// Compares whole names, so an event whose name merely contains the text does not count.
bool Has(const std::vector<std::string>& events, const std::string& name) {
  for (const auto& e : events)
    if (e == name) return true;
  return false;
}

// Far from the shark until the test brings it in.
const Vector3 kAway{30, 0, 0};

// The inputs that select a kind of meal, followed by what that kind must do. All times count from
// the moment of contact.
struct MealCase {
  const char* name;
  // The lead is this minus the prey's 1 point. A shark with 12 leads by 11 and takes a quick bite,
  // while 11 leads by exactly 10 and still dives.
  float sharkPoints;
  bool tooLittleForDiving;
  // Forces a dive even with a large lead, but gives way to tooLittleForDiving when both are set.
  bool tooBigToEatWithoutJumping;
  bool dive;
  float mealDelay;  // seconds until the fish leaves (and its skeleton appears)
  // Three quarters of mealDelay: 1.485 * 0.75 = 1.11375, 0.2 * 0.75 = 0.15 and 1.0 * 0.75 = 0.75.
  float slowDown;   // seconds of slowed swimming
  float end;        // seconds until the meal is over
};

// The prey needs 1 point; its multiplier is 1 and the controller has its defaults.
const MealCase kMeals[] = {
    {"TooLittleForDiving", 5, true, false, false, 1.485f, 1.11375f, 1.5f},
    {"LeadAboveTenPoints", 12, false, false, false, 0.2f, 0.15f, 1.5f},
    {"Dive", 5, false, false, true, 1.0f, 0.75f, 1.0f},
    {"LeadOfExactlyTenPointsDives", 11, false, false, true, 1.0f, 0.75f, 1.0f},
    {"BothFlagsBite", 5, true, true, false, 1.485f, 1.11375f, 1.5f},
    {"TooBigDivesDespiteALead", 12, false, true, true, 1.0f, 0.75f, 1.0f},
};

class MealKindTest : public testing_support::MealTest, public ::testing::WithParamInterface<MealCase> {};

TEST_P(MealKindTest, DelaysSlowDownInputAndEndFollowTheMealKind) {
  const MealCase& c = GetParam();
  AddBonePool();
  BuildShark(c.sharkPoints);
  GetEatenController* fish = MakeFish("Fish", 1.0f, kAway);
  fish->tooLittleForDiving = c.tooLittleForDiving;
  fish->tooBigToEatWithoutJumping = c.tooBigToEatWithoutJumping;
  // The fish is destroyed during the meal, so `fish` must not be used after that. This reference
  // turns false instead, which is how the loop below notices.
  engine::Ref<GameObject> fishObject(&fish->gameObject());
  Play();
  fish->transform().SetPosition({0, 0, 0.5f});
  EventJournal journal;
  MoneyRecorder money;
  const Vector3 fishStart = fish->transform().position();

  // Called directly instead of waiting for physics, so `start` is the exact time of contact.
  eater->OnTriggerStay(*fish->GetComponent<engine::Collider>());
  const float start = engine::Time::time();
  ASSERT_TRUE(eater->IsInAnimation());
  EXPECT_TRUE(fish->IsBeingEaten());
  EXPECT_EQ(fish->transform().parent(), mouths[0]);
  EXPECT_FLOAT_EQ(move->slowDownDurationLeft(), c.slowDown);
  EXPECT_FALSE(steering->inputEnabled());
  EXPECT_TRUE(hit->isPlaying());
  // Either kind of meal switches the steering off, but the event goes out just for dives. The
  // radar is likewise hidden for dives alone.
  EXPECT_EQ(Has(journal.Take(), "StopUserInput"), c.dive);
  EXPECT_EQ(radar->activeSelf(), !c.dive);

  // Step until something happens; returns the seconds since the meal began.
  const auto until = [&](auto done) {
    // Limited to 200 frames, so something that does not happen fails the time check instead of
    // hanging the test. The result counts from the start of the meal, not from this call, so
    // successive checks share one clock.
    for (int i = 0; i < 200 && !done(); ++i) Step(1, kFrame);
    return engine::Time::time() - start;
  };
  if (c.dive) {
    EXPECT_NEAR(until([&] { return splash->isPlaying(); }), 0.5f, kFrame);
  }
  // The delay is when the fish goes. In a dive that is also when the meal ends, while a quick bite
  // goes on from 0.2 s to 1.5 s.
  EXPECT_NEAR(until([&] { return !fishObject; }), c.mealDelay, kFrame);
  ASSERT_TRUE(pools->pools[0].tempObject && pools->pools[0].tempObject->activeSelf()) << "the skeleton is out";
  EXPECT_NEAR(until([&] { return !eater->IsInAnimation(); }), c.end, kFrame);

  ASSERT_EQ(money.paid.size(), 1u);
  EXPECT_EQ(money.paid[0].amount, 10);
  // Applies where the fish is gone more than a frame before the end, as with 0.2 against 1.5. The
  // payment point then has to come from a remembered position, 5 units along the shark's forward
  // direction.
  if (c.mealDelay + kFrame < c.end) {
    // The fish was gone frames before: the money flies from where it was taken.
    const Vector3 expected = fishStart + shark->transform().forward() * 5.0f;
    EXPECT_NEAR(money.paid[0].from.x, expected.x, 1e-4f);
    EXPECT_NEAR(money.paid[0].from.z, expected.z, 1e-4f);
  }
  EXPECT_TRUE(steering->inputEnabled());
  EXPECT_EQ(Has(journal.Take(), "StartUserInput"), c.dive);
  EXPECT_EQ(log.Count("Path Complete"), c.dive ? 1 : 0);
  EXPECT_TRUE(radar->activeSelf());
  if (c.dive) {
    // The leap tilts the shark around x, and a tilt left over would carry into normal swimming.
    EXPECT_FLOAT_EQ(shark->transform().eulerAngles().x, 0.0f) << "levelled after the leap";
  }
}

INSTANTIATE_TEST_SUITE_P(Meals, MealKindTest, ::testing::ValuesIn(kMeals),
                         [](const auto& info) { return std::string(info.param.name); });

class EatingTest : public testing_support::MealTest {};

TEST_F(EatingTest, ContactRuleDecidesWhoIsTaken) {
  using Type = GetEatenController::EatableType;
  struct Case {
    const char* name;
    const char* tag;
    // The shark has 5 points. A rival with 5 is taken, because equality is enough, and one with 6
    // is refused with a log line. A human who needs 5.5 is refused silently.
    float targetPoints;  // also the rival shark's own eat points
    bool alreadyEaten;
    bool eaterIsAI;
    bool eaten;
    int refusals;  // "Points lower than target" lines
  };
  const Case cases[] = {
      {"rival shark with equal points", "Shark", 5, false, false, true, 0},
      {"rival shark one point ahead", "Shark", 6, false, false, false, 1},
      {"human needing more points", "Human", 5.5f, false, false, false, 0},
      {"boat being eaten already", "Boat", 1, true, false, false, 0},
      {"untagged scenery", "Untagged", 1, false, false, false, 0},
      {"AI eater", "Human", 1, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    BuildShark(5);
    eater->isAI = c.eaterIsAI;
    GetEatenController* target = MakePrey("Target", c.tag, Type::None, c.targetPoints);
    // Switched off while the rival's points are filled in, so EvolutionController wakes with the
    // final value.
    target->gameObject().SetActive(false);
    auto* rival = target->gameObject().AddComponent<EvolutionController>();
    rival->_eatPointsGathered = c.targetPoints;
    target->gameObject().SetActive(true);
    if (c.alreadyEaten) target->SetBeingEatenTrue();
    eater->OnTriggerStay(*target->GetComponent<engine::Collider>());
    EXPECT_EQ(eater->IsInAnimation(), c.eaten);
    // A target already being eaten stays so, although this shark started no meal with it.
    EXPECT_EQ(target->IsBeingEaten(), c.eaten || c.alreadyEaten);
    EXPECT_EQ(log.Count("Points lower than target"), c.refusals);
    // Removed at once, because the next case builds a new shark and target without a frame in
    // between.
    GameObject::DestroyImmediate(shark);
    GameObject::DestroyImmediate(&target->gameObject());
  }
}

TEST_F(EatingTest, OwnBodyColliderIsNeverEaten) {
  BuildShark(5);
  // The fin has the right tag but no prey data of its own. The nearest data above it is the
  // shark's, so without a check for its own body the shark would eat itself.
  GameObject* fin = GameObject::Create("Fin", &shark->transform());
  fin->SetTag("Shark");
  auto* finCollider = fin->AddComponent<engine::SphereCollider>();
  eater->OnTriggerStay(*finCollider);
  EXPECT_FALSE(eater->IsInAnimation());
  EXPECT_FALSE(ownPrey->IsBeingEaten());
}

// The eat-range radar is a wide trigger under the shark; with a kinematic body
// of its own its contacts stay its own and do not start meals.
TEST_F(EatingTest, MealsStartAtTheSharksOwnTriggerNotAtRadarRange) {
  BuildShark(5);
  radar->SetActive(false);
  auto* radarBody = radar->AddComponent<engine::Rigidbody>();
  radarBody->isKinematic = true;
  radarBody->useGravity = false;
  auto* range = radar->AddComponent<engine::SphereCollider>();
  range->isTrigger = true;
  range->radius = 5.0f;
  radar->SetActive(true);
  // Three units away is inside the radar's radius of 5 but out of reach of the shark's own
  // trigger. Moving it to 1 unit brings it within reach.
  GetEatenController* human =
      MakePrey("Swimmer", "Human", GetEatenController::EatableType::None, 1.0f, Vector3(0, 0, 3));
  RunFor(0.1f);
  EXPECT_FALSE(eater->IsInAnimation()) << "within radar range only";
  human->transform().SetPosition({0, 0, 1});
  RunFor(0.1f);
  EXPECT_TRUE(eater->IsInAnimation());
}

TEST_F(EatingTest, DiveEndingAfterTheLevelEndedGivesSteeringBackButNoStartUserInput) {
  AddBonePool();
  BuildShark(5);
  GetEatenController* fish = MakeFish("Fish", 1.0f, kAway);
  Play();
  fish->transform().SetPosition({0, 0, 0.5f});
  eater->OnTriggerStay(*fish->GetComponent<engine::Collider>());
  ASSERT_TRUE(eater->IsInAnimation());
  // Halfway through the 1.0 s dive, so the level ends while the shark is in the air.
  RunFor(0.5f);
  manager->LevelCompleted();
  // Made after the level ended, so it records just what the rest of the dive sends.
  EventJournal journal;
  // Brings the total to 1.1 s, just past the end of the dive.
  RunFor(0.6f);
  EXPECT_FALSE(eater->IsInAnimation());
  EXPECT_EQ(log.Count("Path Complete"), 1);
  EXPECT_FALSE(Has(journal.Take(), "StartUserInput"));
  EXPECT_TRUE(steering->inputEnabled());
}

// A fish taken by a lead bite is back in its pool at 0.2 s and, with no wait
// at its spawn point, out again elsewhere long before the bite ends at 1.5 s.
TEST_F(EatingTest, BiteEndReadsNothingOfAPreyThatWasReusedMeanwhile) {
  GameObject* fishTemplate = GameObject::Create("FishTemplate");
  fishTemplate->SetActive(false);
  fishTemplate->SetTag("EatableFish");
  fishTemplate->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  auto* templatePrey = fishTemplate->AddComponent<GetEatenController>();
  templatePrey->eatableType = GetEatenController::EatableType::Fish;
  templatePrey->isAI = true;
  fishTemplate->AddComponent<engine::NavMeshAgent>();
  fishTemplate->AddComponent<PoolObjectController>();
  GameObject* poolsObject = GameObject::Create("Pools");
  poolsObject->SetActive(false);
  pools = poolsObject->AddComponent<PoolManager>();
  PoolManager::ObjectPool pool;
  pool.prefab = engine::Prefab::FromObject(*fishTemplate);
  // With a single instance, the next spawn has to reuse this very fish. The spawn interval of 0
  // brings it out again without a wait.
  pool.maximumInstances = 1;
  pool.poolType = Pools::Types::MiniFish;
  pools->pools.push_back(std::move(pool));
  poolsObject->SetActive(true);
  GameObject* point = GameObject::Create("SpawnPoint");
  // Far along x from the shark, so a payment read from the reused fish would show an x near 50
  // instead of 0.
  point->transform().SetPosition({50, 0, 0});
  auto* spawner = point->AddComponent<PoolObjectSpawner>();
  spawner->typeToSpawn = Pools::Types::MiniFish;
  spawner->spawnInterval = 0.0f;
  // Twenty points give a lead of more than ten, which selects the quick bite that lets the fish go
  // at 0.2 s.
  BuildShark(20);
  Play();
  Step(1, kFrame);
  GameObject* fish = spawner->SpawnedGameObject();
  ASSERT_NE(fish, nullptr);
  fish->transform().SetPosition({0, 0, 0.5f});
  MoneyRecorder money;

  eater->OnTriggerStay(*fish->GetComponent<engine::Collider>());
  // Between the 0.2 s at which the fish leaves and the 1.5 s at which the bite ends. The two
  // asserts confirm that it really was reused, since the payment check would prove nothing
  // otherwise.
  RunFor(0.5f);
  ASSERT_EQ(spawner->SpawnedGameObject(), fish) << "the same fish, out again";
  ASSERT_FALSE(fish->GetComponent<GetEatenController>()->IsBeingEaten());
  RunFor(1.1f);
  ASSERT_EQ(money.paid.size(), 1u);
  EXPECT_EQ(money.paid[0].amount, 5);
  EXPECT_NEAR(money.paid[0].from.x, 0.0f, 1e-4f) << "not from where the reused fish swims now";
}

TEST_F(EatingTest, MouthAnchorPastTheListFallsBackToTheLastAnchorWithOneLine) {
  BuildShark(5);
  // Three switches take the index from 0 to 3, one past the last of three anchors.
  for (int i = 0; i < 3; ++i) eater->SwitchToNextSharksMouthTransform();
  GetEatenController* human = MakePrey("Swimmer", "Human", GetEatenController::EatableType::SurfBoard, 1.0f);
  eater->OnTriggerStay(*human->GetComponent<engine::Collider>());
  EXPECT_EQ(human->transform().parent(), mouths[2]);
  EXPECT_EQ(log.Count("has no mouth anchor at index 3 of 3"), 1);
}

TEST_F(EatingTest, SizeUpgradesAddPointsGrowTheSharkAndShortenBites) {
  auto sizes = std::make_shared<UpgradeDataHolder>();
  UpgradeInfo row;
  row.upgradeType = UpgradeType::SharkSize;
  row.levelCosts = std::vector<int32_t>(12, 1);
  row.levelValues = std::vector<float>(11, 0.1f);
  sizes->upgradeInfos.push_back(row);
  gameData->upgradeDataHolder = sizes;
  gameData->firstSceneSizeMultiplier = 2.0f;
  auto* save = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
  // An odd level, so firstSceneSizeMultiplier doubles the growth.
  save->state.levelCounter = 3;
  BuildShark(0);

  gameData->sizeUpgradeLevel = 1;
  // The level is already 1 here, so a handler that ignored the upgrade type would add a point.
  EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed);
  EXPECT_FLOAT_EQ(evolution->_eatPointsGathered, 0.0f) << "speed upgrades are not for this";
  EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize);
  // The growth is spread over frames, so the scales are read once it has had time to finish. The
  // forms start at 1 and gain 3.
  RunFor(0.4f);
  // 15 * 0.1 * 2 in an odd level.
  EXPECT_NEAR(forms[0]->transform().localScale().x, 4.0f, 1e-4f);
  EXPECT_NEAR(forms[2]->transform().localScale().x, 4.0f, 1e-4f) << "hidden forms grow too";
  EXPECT_NEAR(boneAnchor->localScale().x, 1.6f, 1e-4f);
  EXPECT_NEAR(fluid->splatScale.x, 0.013f, 1e-6f);
  // Growing also makes the player's shark dearer to eat, in step with its own points.
  EXPECT_FLOAT_EQ(ownPrey->pointsRequiredToEat, 1.0f);

  // The loop completes ten size upgrades, one point each. By then the shark wears its last form,
  // and the mouth anchor index has moved along with the body index.
  for (int i = 2; i <= 10; ++i) {
    gameData->sizeUpgradeLevel = i;
    EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize);
  }
  EXPECT_NEAR(eater->normalEatDuration, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(evolution->_eatPointsGathered, 10.0f);
  EXPECT_EQ(evolution->currentActiveBodyIndex, 2);
  EXPECT_EQ(eater->CurrentStickMouthTransformIndex(), 2);
  EXPECT_TRUE(forms[2]->activeSelf());
  EXPECT_FALSE(forms[0]->activeSelf());
}

TEST_F(EatingTest, MissingEffectsAreReportedOnceAndTheMealStillRuns) {
  BuildShark(20);
  eater->collisionParticle = nullptr;
  eater->bloodEmitter = nullptr;
  // Removed at once, so the shark is already without its steering when play begins.
  engine::Object::DestroyImmediate(steering);
  Play();
  MoneyRecorder money;
  // Two meals, because one could not tell a single report from a report per meal. Each run of 1.6
  // s outlasts the 1.5 s bite.
  for (int meal = 0; meal < 2; ++meal) {
    GetEatenController* human = MakePrey("Swimmer", "Human", GetEatenController::EatableType::None, 1.0f);
    eater->OnTriggerStay(*human->GetComponent<engine::Collider>());
    ASSERT_TRUE(eater->IsInAnimation());
    RunFor(1.6f);
    EXPECT_FALSE(eater->IsInAnimation());
  }
  EXPECT_EQ(money.paid.size(), 2u);
  EXPECT_EQ(log.Count("has no collisionParticle to play"), 1);
  EXPECT_EQ(log.Count("has no bloodEmitter to show"), 1);
  EXPECT_EQ(log.Count("has no SharkMovementController"), 1);
}

TEST_F(EatingTest, SpaceProbeLogsWhetherASharkIsInFront) {
  BuildShark(5);
  // The bit for layer 8, where the rival is placed; the probe looks at no other layer.
  eater->sharkMask = 1 << 8;
  GameObject* rival = GameObject::Create("Rival");
  rival->SetLayer(8);
  rival->transform().SetPosition({0, 1, 4});
  rival->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  engine::Engine::Get().input().SetKey(engine::KeyCode::Space, true);
  Step(1, kFrame);
  EXPECT_EQ(log.Count("HİT !"), 1);
  // The key is still held from before, so the next frame probes again. The rival is found at 4
  // units ahead and missed at 9.
  rival->transform().SetPosition({0, 1, 9});
  Step(1, kFrame);
  EXPECT_EQ(log.Count("No hit =("), 1);
}

}  // namespace

namespace {

// A big meal shakes the camera as it pays; a small one does not.
TEST_F(EatingTest, AMealWorthTheBigMealMoneyShakesTheCamera) {
  struct Case {
    const char* name;
    float preyPoints;  // 1 pays 10, 5 pays 105
    bool shakes;
  };
  const Case cases[] = {{"a fish of 10", 1, false}, {"a prey of 105", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh engine, so nothing built for the last one is left. The final engine
    // is left for TearDown.
    engine::Engine::Shutdown();
    SetUp();
    AddBonePool();
    BuildShark(12);
    GetEatenController* fish = MakeFish("Fish", c.preyPoints, kAway);
    Play();
    fish->transform().SetPosition({0, 0, 0.5f});
    EventJournal journal;
    eater->OnTriggerStay(*fish->GetComponent<engine::Collider>());
    // Long enough for either kind of meal, as a bite ends at 1.5 s and a dive at 1.0 s.
    RunFor(2.0f);
    EXPECT_FALSE(eater->IsInAnimation());
    EXPECT_EQ(Has(journal.Take(), "CameraShake"), c.shakes);
  }
}

// A hunting shark eats as the player's does, on what its AI goes after: the
// player's shark and prey it has more points than; never a shark of its own
// size, nothing off its searched layers, nothing when it does not hunt.
TEST_F(EatingTest, AHunterEatsWhatItGoesAfterAndGrows) {
  struct Case {
    const char* name;
    bool hunts;
    // The player's shark has 5. A hunter with 9 eats it and one with 5 does not, so a hunter needs
    // strictly more, unlike the player's shark, which may take a rival of equal points.
    float hunterPoints;
    bool searchesPlayer;  // the player's layer is among those its AI searches
    bool eats;
  };
  const Case cases[] = {
      {"bigger hunter", true, 9, true, true},
      {"equal points", true, 5, true, false},
      {"player not searched", true, 9, false, false},
      {"does not hunt", false, 9, true, false},
  };
  constexpr int kPlayerLayer = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Shutdown();
    SetUp();
    AddBonePool();
    BuildShark(5);
    shark->SetLayer(kPlayerLayer);
    GameObject* go = GameObject::Create("Hunter");
    go->SetActive(false);
    go->SetTag("Shark");
    go->transform().SetPosition({0, 0, 1});
    go->AddComponent<engine::SphereCollider>()->isTrigger = true;
    auto* own = go->AddComponent<GetEatenController>();
    own->isAI = true;
    own->eatableType = GetEatenController::EatableType::Shark;
    own->pointsRequiredToEat = c.hunterPoints;
    auto* evolution = go->AddComponent<EvolutionController>();
    evolution->isAI = true;
    evolution->_eatPointsGathered = c.hunterPoints;
    auto* ai = go->AddComponent<AIMovement>();
    // A mask of 0 searches no layer, so the hunter has to leave the player alone even with more
    // points.
    ai->eatableLayerMask = c.searchesPlayer ? 1 << kPlayerLayer : 0;
    auto* hunter = go->AddComponent<EatingController>();
    hunter->isAI = true;
    hunter->hunts = c.hunts;
    go->SetActive(true);
    Play();

    // The hunter gets the contact and the player's shark is the target, so a meal shows up as
    // ownPrey being eaten.
    hunter->OnTriggerStay(*shark->GetComponent<engine::Collider>());
    EXPECT_EQ(ownPrey->IsBeingEaten(), c.eats);
    EXPECT_FALSE(eater->IsInAnimation()) << "the player's shark never started a meal of its own";
    RunFor(2.0f);
    // Growth is read after the meal is over. A hunter that ate gains huntPointsPerMeal once, and
    // the others keep the points they started with.
    EXPECT_FLOAT_EQ(evolution->_eatPointsGathered, c.hunterPoints + (c.eats ? hunter->huntPointsPerMeal : 0.0f));
  }
}

}  // namespace
