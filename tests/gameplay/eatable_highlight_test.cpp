/*
 * Tests the outline that shows which prey the player's shark can eat. The colour compares the
 * shark's eat points with what the prey requires, and is refreshed when an UpgradeDone event for
 * size arrives. PlayerEatableOverlap, which searches a radius, and PlayerEatableRadar, which uses
 * a trigger volume, start and end the fades as prey comes and goes. The fixture makes the game
 * data and the player's shark before any prey. Colour changes are checked right after an event,
 * while fades and detection need stepped frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/player.h"
#include "engine_fixture.h"
#include "gameplay/eatable_checker.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "gameplay/player_eatable_overlap.h"
#include "gameplay/player_eatable_radar.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/shader.h"
#include "platform/time.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

// The overlap takes this as a mask, 1 << 9, while the radar takes a list of plain layer numbers.
constexpr int kPreyLayer = 9;
const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};

class EatableHighlightTest : public testing_support::EngineTest {
 protected:
  // Coarser than kStep: a fade of 0.5 s takes ten frames, so two frames leave it visibly
  // unfinished.
  static constexpr float kFrame = 0.05f;

  void SetUp() override {
    EngineTest::SetUp();
    data = GameObject::Create("Data")->AddComponent<GameDataManager>();
    data->outlineFadeTime = 0.5f;
    auto tables = std::make_shared<UpgradeDataHolder>();
    // The gains are per level, one fewer than the costs. Three upgrades add 2 + 4 + 6 = 12, the
    // sum behind the radar sizes expected below.
    tables->upgradeInfos.push_back({UpgradeType::SharkSize, {0, 10, 20, 30}, {2.0f, 4.0f, 6.0f}});
    data->upgradeDataHolder = tables;
    outline = std::make_shared<engine::Material>(engine::Shader::Find("Custom/Outline"), "Body");
    GameObject* player = GameObject::Create("PlayerShark");
    player->AddComponent<Player>();
    eater = player->AddComponent<EvolutionController>();
  }
  // A prey on the prey layer with one renderer using the shared body material.
  EatableChecker* MakePrey(const std::string& name, float requiredPoints, const Vector3& at) {
    GameObject* go = GameObject::Create(name);
    // Inactive until the renderer, points and layer are set, because the checker works with all of
    // them once it wakes.
    go->SetActive(false);
    go->SetLayer(kPreyLayer);
    go->transform().SetPosition(at);
    go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    go->AddComponent<GetEatenController>()->pointsRequiredToEat = requiredPoints;
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(outline);
    auto* checker = go->AddComponent<EatableChecker>();
    go->SetActive(true);
    return checker;
  }
  // Stands at the origin, so the z of a prey in these tests is its distance from the shark.
  PlayerEatableOverlap* MakeOverlapShark() {
    GameObject* go = GameObject::Create("Shark");
    auto* overlap = go->AddComponent<PlayerEatableOverlap>();
    overlap->eatableLayerMask = 1 << kPreyLayer;
    return overlap;
  }
  // Asks the renderer each time instead of returning `outline`, so the reading stays right if the
  // prey's renderer has been given another material.
  static std::shared_ptr<engine::Material> Body(EatableChecker* c) {
    return c->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  }
  static float Width(EatableChecker* c) { return Body(c)->GetFloat("_OutlineWidth"); }
  // Stops within half a frame of the end time. Without that margin, rounding in the summed time
  // could add an eleventh step to a run of 0.5 s.
  void RunFor(float seconds) {
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() + kFrame * 0.5f < end) Step(1, kFrame);
  }
  // What a bought size upgrade does to the count and to the shark's points.
  void SizeUpgrade() {
    // Level and points are raised before the event, because listeners recolour from these values
    // while Execute runs.
    ++data->sizeUpgradeLevel;
    eater->_eatPointsGathered += 1.0f;
    EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize);
  }

  GameDataManager* data = nullptr;
  EvolutionController* eater = nullptr;  // the player's shark's points
  std::shared_ptr<engine::Material> outline;
};

TEST_F(EatableHighlightTest, TheColourFollowsTheSizeUpgradesAtTheMomentOfEachUpgrade) {
  data->sizeUpgradeLevel = 1;
  eater->_eatPointsGathered = 1.0f;
  // Requires 2 points against the shark's 1, so it starts red. One size upgrade makes that 2
  // against 2, which is enough for green.
  EatableChecker* prey = MakePrey("Surfer", 2.0f, {100, 0, 0});
  Step(1, kFrame);
  EXPECT_EQ(Body(prey)->GetColor("_OutlineColor"), kRed) << "coloured on its first frame";
  EXPECT_EQ(Body(prey)->GetFloat("_OutlineEnabled"), 1.0f);
  prey->EnableOutline();
  EXPECT_EQ(prey->CurrentOutlineColor(), kRed);
  EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed);
  EXPECT_EQ(prey->CurrentOutlineColor(), kRed) << "speed does not change what can be eaten";
  SizeUpgrade();
  EXPECT_EQ(prey->CurrentOutlineColor(), kGreen);
  // No frame is stepped after the upgrade, so the material must have been updated inside the event
  // itself.
  EXPECT_EQ(Body(prey)->GetColor("_OutlineColor"), kGreen) << "already outlined prey turns green at once";
}

// A shark that starts the level with points of its own eats more than its
// upgrades count: the outline says what a bite would do.
TEST_F(EatableHighlightTest, TheColourSaysWhatTheSharksEatPointsLetItEat) {
  struct Case {
    float required;
    bool greenAtStart;
    bool greenAfterAnUpgrade;
  };
  // With 5 points, requirements of 0, 1 and 5 are green, since equality is enough. An upgrade
  // makes it 6, which turns 5.5 and 6 green and leaves 7 red.
  const Case cases[] = {{0.0f, true, true},  {1.0f, true, true},  {5.0f, true, true},
                        {5.5f, false, true}, {6.0f, false, true}, {7.0f, false, false}};
  // Raises the points without touching the upgrade level, so a colour worked out from upgrades
  // would not match the table.
  eater->_eatPointsGathered = 5.0f;
  std::vector<EatableChecker*> prey;
  for (const Case& c : cases) prey.push_back(MakePrey("Prey" + std::to_string(c.required), c.required, {100, 0, 0}));
  Step(1, kFrame);
  for (size_t i = 0; i < prey.size(); ++i) {
    prey[i]->EnableOutline();
    EXPECT_EQ(prey[i]->CurrentOutlineColor(), cases[i].greenAtStart ? kGreen : kRed) << cases[i].required;
  }
  SizeUpgrade();
  for (size_t i = 0; i < prey.size(); ++i)
    EXPECT_EQ(prey[i]->CurrentOutlineColor(), cases[i].greenAfterAnUpgrade ? kGreen : kRed) << cases[i].required;
}

TEST_F(EatableHighlightTest, WithoutThePlayersSharkNothingIsShownAsEatable) {
  // Removed at once and before the prey exists, so the checker has no shark to compare with from
  // its first frame. The prey requires 0 points, which any shark would meet, so red can come only
  // from the missing shark.
  GameObject::DestroyImmediate(&eater->gameObject());
  EatableChecker* prey = MakePrey("Fish", 0.0f, {100, 0, 0});
  Step(1, kFrame);
  prey->EnableOutline();
  EXPECT_EQ(prey->CurrentOutlineColor(), kRed);
}

TEST_F(EatableHighlightTest, AnOutlineFadesInForItsTimeThenOutWhileThePreyStaysInRange) {
  PlayerEatableOverlap* shark = MakeOverlapShark();
  EatableChecker* prey = MakePrey("Fish", 0.0f, {0, 0, 30});
  RunFor(1.0f);
  EXPECT_EQ(Width(prey), 0.0f);
  // From 30 to 10 units, which brings it inside the overlap's range. The two frames give the
  // overlap time to notice and start the fade.
  prey->transform().SetPosition({0, 0, 10});
  Step(2, kFrame);
  ASSERT_EQ(shark->EatableColliders().size(), 1u);
  // Slightly more than the 0.5 s fade, so the width has settled at its full 0.75.
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(Width(prey), 0.75f);
  EXPECT_EQ(Body(prey)->GetColor("_OutlineColor"), kGreen);
  // The outline ends by itself although the prey has not moved. The further 3 s show that being in
  // range does not light it again.
  RunFor(5.0f);
  EXPECT_TRUE(prey->FadingOut());
  EXPECT_EQ(Width(prey), 0.0f) << "it stays in range but its time ran out";
  RunFor(3.0f);
  EXPECT_EQ(Width(prey), 0.0f) << "not outlined again without leaving the range";

  // Leaving has to be noticed before the prey returns, because dropping out of the list is what
  // allows a new outline.
  prey->transform().SetPosition({0, 0, 30});
  Step(2, kFrame);
  EXPECT_TRUE(shark->EatableColliders().empty());
  prey->transform().SetPosition({0, 0, 10});
  RunFor(0.7f);
  EXPECT_FLOAT_EQ(Width(prey), 0.75f) << "back after leaving and coming in again";
}

TEST_F(EatableHighlightTest, PreyLeavingTogetherAllFadeOutAndGoneOnesAreDropped) {
  PlayerEatableOverlap* shark = MakeOverlapShark();
  EatableChecker* a = MakePrey("A", 0.0f, {0, 0, 5});
  EatableChecker* b = MakePrey("B", 0.0f, {0, 0, 8});
  EatableChecker* c = MakePrey("C", 0.0f, {0, 0, 12});
  RunFor(0.7f);
  ASSERT_EQ(shark->EatableColliders().size(), 3u);
  // Two leave and a third is destroyed before the same search, so several entries go at once. If
  // removing one made the loop skip its neighbour, a prey would stay listed or lit.
  a->transform().SetPosition({0, 0, 50});
  b->transform().SetPosition({0, 0, 60});
  GameObject::Destroy(&c->gameObject());
  Step(2, kFrame);
  EXPECT_TRUE(shark->EatableColliders().empty());
  EXPECT_TRUE(a->FadingOut());
  EXPECT_TRUE(b->FadingOut());
}

TEST_F(EatableHighlightTest, EnablingTwiceFinishesTheFirstFadeAndGrowsOnFromThere) {
  EatableChecker* prey = MakePrey("Fish", 0.0f, {100, 0, 0});
  Step(1, kFrame);
  prey->EnableOutline();
  // Two frames are 0.1 s of a 0.5 s fade, so the width lies strictly between 0 and 0.75 when the
  // second call comes.
  Step(2, kFrame);
  ASSERT_GT(Width(prey), 0.0f);
  ASSERT_LT(Width(prey), 0.75f);
  prey->EnableOutline();
  // Checked without a step: the second call itself completes the running fade. The width then
  // holds at 0.75 and does not grow past it.
  EXPECT_FLOAT_EQ(Width(prey), 0.75f);
  RunFor(0.6f);
  EXPECT_FLOAT_EQ(Width(prey), 0.75f);
}

TEST_F(EatableHighlightTest, SizeUpgradesWidenTheOverlapAndGrowTheRadarHolder) {
  PlayerEatableOverlap* shark = MakeOverlapShark();
  GameObject* holder = GameObject::Create("RadarHolder");
  GameObject* radarObject = GameObject::Create("Radar", &holder->transform());
  auto* radar = radarObject->AddComponent<PlayerEatableRadar>();
  auto* save = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
  struct Case {
    int32_t levelCounter;
    float expectedX;  // after the three upgrades' gains 2, 4 and 6
  };
  // Odd level counters multiply the gain by 2.
  data->firstSceneSizeMultiplier = 2.0f;
  // A quarter of the summed gains is added to the scale. Level 2 is even: 1 + 0.25 * 12 = 4. Level
  // 3 is odd and doubles the gains: 1 + 0.25 * 24 = 7.
  for (const Case& c : {Case{2, 1.0f + 0.25f * 12.0f}, Case{3, 1.0f + 0.25f * 24.0f}}) {
    save->state.levelCounter = c.levelCounter;
    // Both cases share the same objects, so scale, radius and upgrade level are put back before
    // each run.
    holder->transform().SetLocalScale({1, 1, 1});
    shark->eatableCheckRadius = 20.0f;
    data->sizeUpgradeLevel = 0;
    for (int i = 0; i < 3; ++i) {
      SizeUpgrade();
      // One frame between upgrades is shorter than the scale tween, so each upgrade arrives while
      // the last growth is still running. The final scale must still contain all three gains.
      Step(1, kFrame);
    }
    // The radius grows by 6 over three upgrades in both cases, so the odd level multiplier does
    // not reach it.
    EXPECT_FLOAT_EQ(shark->eatableCheckRadius, 26.0f);
    EXPECT_TRUE(radar->ScaleTween().IsActive());
    RunFor(0.5f);
    EXPECT_NEAR(holder->transform().localScale().x, c.expectedX, 1e-4f) << c.levelCounter;
    EXPECT_FLOAT_EQ(holder->transform().localScale().y, 1.0f);
  }
}

TEST_F(EatableHighlightTest, TheRadarOutlinesPreyOnItsLayersThatEnterAndLeave) {
  GameObject* holder = GameObject::Create("RadarHolder");
  GameObject* radarObject = GameObject::Create("Radar", &holder->transform());
  // Inactive until the volume, the body and the layers are set, so no contact is handled with a
  // half-built radar.
  radarObject->SetActive(false);
  auto* volume = radarObject->AddComponent<engine::SphereCollider>();
  volume->radius = 5.0f;
  volume->isTrigger = true;
  auto* body = radarObject->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  radarObject->AddComponent<PlayerEatableRadar>()->radarLayers = {kPreyLayer};
  radarObject->SetActive(true);
  EatableChecker* prey = MakePrey("Fish", 0.0f, {0, 0, 30});
  EatableChecker* other = MakePrey("Rock", 0.0f, {0, 0, 30});
  // Changed after MakePrey put it on the prey layer. Both objects then enter the volume at the
  // same spot, so the layer is the one thing that separates them.
  other->gameObject().SetLayer(3);
  RunFor(1.0f);
  prey->transform().SetPosition({0, 0, 2});
  other->transform().SetPosition({0, 0, 2});
  RunFor(0.7f);
  EXPECT_FLOAT_EQ(Width(prey), 0.75f);
  EXPECT_FALSE(prey->FadingOut());
  EXPECT_TRUE(other->FadingOut()) << "off the radar's layers";
  prey->transform().SetPosition({0, 0, 30});
  // Shorter than the fade, so this checks that the fade out has begun and not that the width has
  // reached zero.
  RunFor(0.2f);
  EXPECT_TRUE(prey->FadingOut());
}

}  // namespace
