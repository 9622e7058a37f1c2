/*
 * Drives one Animator through a small controller and checks its state after given numbers of
 * frames. The fixture gives each test a fresh controller; a test then writes parameters, steps the
 * engine and reads back the state name, a parameter or the log. The frame counts belong to the
 * expectations: a step is a sixtieth of a second, so 30 steps play half a second at speed 1. The
 * last test checks the controller's data alone and needs no running engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine_fixture.h"
#include "platform/animation/animator.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using PT = AnimatorControllerParameterType;
using CM = AnimatorConditionMode;

// A shark body: swims, turns on bools, bites on a trigger and goes back to
// swimming when the bite clip has played once.
std::shared_ptr<AnimatorController> SharkController() {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Shark";
  c->parameters = {{"TurnLeft", PT::Bool},
                   {"SwimFast", PT::Bool},
                   {"EatNoJump", PT::Trigger},
                   {"Swim", PT::Trigger},
                   {"TurningAmount", PT::Float}};
  AnimatorControllerLayer layer;
  // The animator begins in the first state, so the tests expect Swim before any step. Bite is the
  // only one that does not loop.
  layer.states = {{"Swim", 1.0f, 1.0f, true},
                  {"TurnLeft", 1.0f, 1.0f, true},
                  {"Bite", 0.5f, 1.0f, false},
                  {"FastSwim", 1.0f, 1.0f, true},
                  {"EndGameCam", 1.0f, 1.0f, true}};
  // The row without a source state is what takes Swim to Bite. The Bite row has no condition: its
  // true and 1.0 make it wait until the clip has played once, while the others go as soon as their
  // conditions hold. No row tests the Swim trigger, and a test below relies on that.
  layer.transitions = {
      {"", "Bite", {{CM::If, "EatNoJump", 0}}, false, 1.0f},
      {"Swim", "TurnLeft", {{CM::If, "TurnLeft", 0}}, false, 1.0f},
      {"TurnLeft", "Swim", {{CM::IfNot, "TurnLeft", 0}}, false, 1.0f},
      {"Swim", "FastSwim", {{CM::If, "SwimFast", 0}, {CM::Greater, "TurningAmount", 0.5f}}, false, 1.0f},
      {"Bite", "Swim", {}, true, 1.0f},
  };
  c->layers = {layer};
  return c;
}

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = GameObject::Create("Shark");
    animator = go->AddComponent<Animator>();
    animator->runtimeAnimatorController = SharkController();
  }
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, NameHashIsStableAndMatchesTheNameForms) {
  // The literal pins the hash itself; comparing two calls with each other would still pass if the
  // function changed.
  EXPECT_EQ(1168775091, Animator::StringToHash("Idle"));
  EXPECT_NE(Animator::StringToHash("TurnLeft"), Animator::StringToHash("TurnRight"));
  const int turnLeft = Animator::StringToHash("TurnLeft");
  // Written by hash and read by name, so both forms must reach the same parameter.
  animator->SetBool(turnLeft, true);
  EXPECT_TRUE(animator->GetBool("TurnLeft"));
}

TEST_F(AnimatorTest, BoolsDriveTransitionsBothWays) {
  EXPECT_EQ("Swim", animator->currentStateName());
  animator->SetBool("TurnLeft", true);
  Step();
  EXPECT_EQ("TurnLeft", animator->currentStateName());
  Step(5);
  EXPECT_EQ("TurnLeft", animator->currentStateName()) << "a held bool does not restart the state";
  animator->SetBool("TurnLeft", false);
  Step();
  EXPECT_EQ("Swim", animator->currentStateName());

  // TurningAmount has not been written yet and is not above 0.5, so one of the two conditions
  // fails until 0.75 is set.
  animator->SetBool("SwimFast", true);
  Step();
  EXPECT_EQ("Swim", animator->currentStateName()) << "every condition must hold";
  animator->SetFloat("TurningAmount", 0.75f);
  Step();
  EXPECT_EQ("FastSwim", animator->currentStateName());
}

TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionItFires) {
  animator->SetTrigger("EatNoJump");
  Step();
  EXPECT_EQ("Bite", animator->currentStateName());
  EXPECT_FALSE(animator->GetBool("EatNoJump")) << "the transition used the trigger";
  // The step that enters Bite adds nothing to its playing time. After 29 more frames it stands at
  // 29 / 60 = 0.483 s, just short of 0.5, and the thirtieth ends the clip.
  Step(29);  // the 0.5-second bite clip has played once
  EXPECT_EQ("Bite", animator->currentStateName());
  Step();
  EXPECT_EQ("Swim", animator->currentStateName());
}

TEST_F(AnimatorTest, TriggerNoTransitionUsesStaysSetUntilReset) {
  animator->SetTrigger("Swim");
  // A trigger does not lapse with time: ten frames pass and it is still set, since no transition
  // asks for it.
  Step(10);
  EXPECT_TRUE(animator->GetBool("Swim"));
  animator->ResetTrigger("Swim");
  EXPECT_FALSE(animator->GetBool("Swim"));
}

TEST_F(AnimatorTest, TriggerWaitsWhileADisabledAnimatorKeepsItsState) {
  // Set before the animator is disabled, so that its state lasts through the pause. The trigger
  // arrives while it is off and must wait for the first step after it is enabled.
  animator->keepAnimatorStateOnDisable = true;
  animator->SetEnabled(false);
  animator->SetTrigger("EatNoJump");
  Step(3);
  EXPECT_EQ("Swim", animator->currentStateName());
  animator->SetEnabled(true);
  Step();
  EXPECT_EQ("Bite", animator->currentStateName());
}

TEST_F(AnimatorTest, PlaybackSpeedScalesHowFastStatesPlay) {
  animator->speed = 2.0f;
  animator->SetTrigger("EatNoJump");
  Step();
  // 15 frames of 1 / 60 s at speed 2 make 0.5 s, the whole clip. The step before them only enters
  // Bite.
  Step(15);  // 0.25 s at double speed plays the 0.5-second bite once
  EXPECT_EQ("Swim", animator->currentStateName());
  // Transitions that hang on conditions are still taken at speed 0, so Bite is entered. Its own
  // time then stands still, and the way back, which waits for the end of the clip, never opens.
  animator->speed = 0.0f;
  animator->SetTrigger("EatNoJump");
  Step(100);
  EXPECT_EQ("Bite", animator->currentStateName()) << "speed 0 holds the pose";
}

TEST_F(AnimatorTest, PlayByNameJumpsOrContinues) {
  // Play switches the state at once, without a step. The 30 frames that follow are half of this
  // one-second state, hence 0.5.
  animator->Play("EndGameCam");
  EXPECT_EQ("EndGameCam", animator->currentStateName());
  Step(30);
  const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  EXPECT_NEAR(0.5f, t, 1e-4f);
  animator->Play("EndGameCam");
  EXPECT_FLOAT_EQ(t, animator->GetCurrentAnimatorStateInfo(0).normalizedTime) << "a playing state continues";
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("EndGameCam"));
  animator->Play("NoSuchState");
  EXPECT_EQ("EndGameCam", animator->currentStateName());
  EXPECT_TRUE(log.Contains("state 'NoSuchState' could not be found"));
}

TEST_F(AnimatorTest, UnknownOrMismatchedParameterIsLoggedOnceAndIgnored) {
  // Three identical mistakes must leave a single line in the log.
  for (int i = 0; i < 3; ++i) animator->SetBool("Idle", true);
  EXPECT_FALSE(animator->GetBool("Idle"));
  EXPECT_EQ(1, log.Count("'Idle' does not exist in controller 'Shark'"));
  animator->SetFloat("TurnLeft", 1.0f);
  EXPECT_FALSE(animator->GetBool("TurnLeft"));
  EXPECT_EQ(1, log.Count("'TurnLeft' is not a float"));
  animator->SetTrigger("TurnLeft");  // a bool fired as a trigger is set, as the AI's idle does
  EXPECT_TRUE(animator->GetBool("TurnLeft"));
}

TEST_F(AnimatorTest, DeactivatedObjectComesBackWithTheControllersDefaults) {
  animator->SetBool("TurnLeft", true);
  Step();
  animator->gameObject().SetActive(false);
  // No step comes before the checks, so the reset must be complete when SetActive returns.
  animator->gameObject().SetActive(true);
  EXPECT_FALSE(animator->GetBool("TurnLeft"));
  EXPECT_EQ("Swim", animator->currentStateName());

  animator->keepAnimatorStateOnDisable = true;
  animator->SetBool("TurnLeft", true);
  animator->gameObject().SetActive(false);
  animator->gameObject().SetActive(true);
  EXPECT_TRUE(animator->GetBool("TurnLeft"));
}

// Int conditions compare with the whole part of their threshold; a threshold
// from a scene file may be far beyond any int, and then no int equals it.
TEST_F(AnimatorTest, IntConditionsCompareWithTheWholePartOfTheirThreshold) {
  struct Case {
    const char* name;
    CM mode;
    float threshold;
    int value;
    bool taken;
  };
  // The fraction is cut off, so 2.7 equals 2. The huge thresholds are paired with the int limits
  // on purpose: a conversion that clamped 1e10 to the largest int would wrongly find them equal.
  const Case cases[] = {
      {"equal", CM::Equals, 2.0f, 2, true},
      {"equal to the whole part", CM::Equals, 2.7f, 2, true},
      {"not equal", CM::NotEqual, 2.0f, 3, true},
      {"equal, other value", CM::Equals, 2.0f, 3, false},
      {"far above any int", CM::Equals, 1e10f, std::numeric_limits<int>::max(), false},
      {"far below any int", CM::Equals, -3e38f, std::numeric_limits<int>::min(), false},
      {"far beyond any int, not equal", CM::NotEqual, 3e38f, std::numeric_limits<int>::min(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"Level", PT::Int}};
    AnimatorControllerLayer layer;
    layer.states = {{"Small", 1.0f, 1.0f, true}, {"Big", 1.0f, 1.0f, true}};
    layer.transitions = {{"Small", "Big", {{c.mode, "Level", c.threshold}}, false, 1.0f}};
    controller->layers = {layer};
    // A new controller must also put the animator back in its first state, or a case would start
    // in the Big left by the one before.
    animator->runtimeAnimatorController = controller;
    animator->SetInteger("Level", c.value);
    Step();
    EXPECT_EQ(c.taken ? "Big" : "Small", animator->currentStateName());
  }
}

TEST(AnimatorControllerTest, ValidateNamesEveryBrokenReference) {
  // A copy by value, so the broken entries can be added directly.
  AnimatorController c = *SharkController();
  EXPECT_TRUE(c.Validate().empty());
  c.layers[0].transitions.push_back({"Swim", "Fly", {{CM::If, "Jump", 0}}, false, 1.0f});
  c.parameters.push_back({"Swim", PT::Bool});
  const auto problems = c.Validate();
  // The one added transition breaks two references and the repeated Swim is the third problem,
  // though its type differs. Parameters are reported before transitions, whatever the order of
  // adding. The assert guards the indexing below.
  ASSERT_EQ(3u, problems.size());
  EXPECT_NE(std::string::npos, problems[0].find("\"Swim\" is declared twice"));
  EXPECT_NE(std::string::npos, problems[1].find("unknown state \"Fly\""));
  EXPECT_NE(std::string::npos, problems[2].find("unknown parameter \"Jump\""));
}

}  // namespace
