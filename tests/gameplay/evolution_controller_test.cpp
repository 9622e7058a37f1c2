/*
 * Checks how a rise in eat points changes a shark's body form, mouth anchor, edible size and
 * camera size, and the speed of an AI shark. The tests with body forms let BuildShark set the
 * starting score, raise it through IncreaseEatPoints and read the outcome from the form objects
 * and the eater. The camera is told after a delay, so those tests put a listener in place first
 * and then run time forward.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/ai_movement.h"
#include "gameplay/meal_fixture.h"

using namespace game;
using engine::GameObject;

namespace {

// Every ChangeCameraSettings, with the size it carried.
class CameraSizes {
 public:
  // The listener is registered with this object's address, so the destructor must remove it and
  // copying is ruled out.
  CameraSizes() { EventManager::Get<ChangeCameraSettings>().AddListener<&CameraSizes::Heard>(this); }
  ~CameraSizes() { EventManager::Get<ChangeCameraSettings>().RemoveListener<&CameraSizes::Heard>(this); }
  CameraSizes(const CameraSizes&) = delete;
  CameraSizes& operator=(const CameraSizes&) = delete;
  void Heard(float size) { sizes.push_back(size); }
  std::vector<float> sizes;
};

class EvolutionTest : public testing_support::MealTest {
 protected:
  // Gives the index of the one active form, -1 if there is none, and -2 as soon as a second one is
  // active, so a form left switched on cannot pass for a valid index.
  int ShownForm() const {
    int shown = -1;
    for (size_t i = 0; i < forms.size(); ++i)
      if (forms[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
  }
};

// Forms from 0, 3 and 6 points; the points rise from 2 one at a time.
TEST_F(EvolutionTest, FormsSwitchAtTheirThresholdsAndTheMouthFollowsEachChange) {
  BuildShark(2);
  struct Expect {
    float points;
    int form;
    int anchor;
  };
  const Expect steps[] = {{3, 1, 1}, {4, 1, 1}, {5, 1, 1}, {6, 2, 2}};
  for (const Expect& e : steps) {
    SCOPED_TRACE(e.points);
    evolution->IncreaseEatPoints(1.0f, true);
    EXPECT_FLOAT_EQ(evolution->GetEatPoints(), e.points);
    EXPECT_FLOAT_EQ(ownPrey->pointsRequiredToEat, e.points);
    EXPECT_EQ(ShownForm(), e.form);
    EXPECT_EQ(evolution->currentActiveBodyIndex, e.form);
    EXPECT_EQ(eater->CurrentStickMouthTransformIndex(), e.anchor);
    EXPECT_EQ(shark->GetComponent<AnimationsHandler>()->Animator(),
              forms[static_cast<size_t>(e.form)]->GetComponent<engine::Animator>());
    EXPECT_EQ(&evolution->GetActiveSharkTransform(), &forms[static_cast<size_t>(e.form)]->transform());
  }
}

TEST_F(EvolutionTest, ARiseOverTwoThresholdsSkipsAFormButMovesTheMouthOnce) {
  BuildShark(2);
  evolution->IncreaseEatPoints(5.0f, true);
  EXPECT_EQ(ShownForm(), 2);
  // Going from 2 to 7 points passes both 3 and 6 in one call. The form jumps from 0 to 2, but the
  // anchor advances once per change of form, hence 1.
  EXPECT_EQ(eater->CurrentStickMouthTransformIndex(), 1);
}

TEST_F(EvolutionTest, OfTwoFormsWithOneThresholdTheLaterIsShown) {
  BuildShark(0);
  evolution->bodyInfos[2].eatPointsRequired = 3;
  evolution->IncreaseEatPoints(3.0f, true);
  EXPECT_EQ(ShownForm(), 2);
}

TEST_F(EvolutionTest, TheCameraHearsTheFirstFormsSizeOnceUnlessAskedNotTo) {
  BuildShark(0);
  forms[0]->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  CameraSizes camera;
  evolution->IncreaseEatPoints(1.0f, true);
  RunFor(0.5f);
  EXPECT_TRUE(camera.sizes.empty());
  evolution->IncreaseEatPoints(1.0f, false);
  RunFor(0.14f);
  EXPECT_TRUE(camera.sizes.empty()) << "not before 0.15 s";
  // 0.14 s and then 0.04 s bracket the 0.15 s delay. Comparing with a one-element list also rules
  // out a second message.
  RunFor(0.04f);
  EXPECT_EQ(camera.sizes, std::vector<float>{1.5f});
}

TEST_F(EvolutionTest, AnAISharkSwimsFasterByHalfOfEveryRise) {
  GameObject* go = GameObject::Create("Rival");
  // Kept inactive until isAI is set and the other components are there, so that activation finds
  // the object complete.
  go->SetActive(false);
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  agent->speed = 3.0f;
  go->AddComponent<AIMovement>();
  auto* rival = go->AddComponent<EvolutionController>();
  rival->isAI = true;
  go->AddComponent<GetEatenController>();
  go->SetActive(true);
  rival->IncreaseEatPoints(2.0f, true);
  rival->IncreaseEatPoints(1.0f, true);
  // 3.0 + 2 / 2 + 1 / 2 = 4.5.
  EXPECT_FLOAT_EQ(agent->speed, 4.5f);
}

TEST_F(EvolutionTest, WithoutBodyFormsThePointsStillRiseAndTheCameraIsNotTold) {
  GameObject* go = GameObject::Create("Formless");
  auto* evolutionOnly = go->AddComponent<EvolutionController>();
  CameraSizes camera;
  // Two rises, so that the single log entry expected below shows the report is not repeated.
  for (int i = 0; i < 2; ++i) evolutionOnly->IncreaseEatPoints(1.0f, false);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(evolutionOnly->GetEatPoints(), 2.0f);
  EXPECT_TRUE(camera.sizes.empty());
  EXPECT_EQ(log.Count("Formless has no first body form"), 1);
  EXPECT_EQ(&evolutionOnly->GetActiveSharkTransform(), &go->transform());
}

TEST_F(EvolutionTest, TestButtonGrowsAndScoresAsForTwentyPoints) {
  BuildShark(0);
  evolution->IncreasePointsTest();
  RunFor(0.4f);
  EXPECT_FLOAT_EQ(evolution->GetEatPoints(), 20.0f);
  EXPECT_EQ(ShownForm(), 2);
  EXPECT_NEAR(forms[1]->transform().localScale().x, 301.0f, 1e-3f);  // 1 + 15 * 20
}

}  // namespace
