/*
 * Checks which animator parameters each pose of AnimationsHandler sets, clears or leaves alone,
 * and which animator it drives. The fixture puts the animator on a child body, as the handler
 * looks for it below its own object; swapping or disabling that body and calling SetAnimator makes
 * it look again.
 */
#include <gtest/gtest.h>

#include "gameplay/animations_handler.h"
#include "gameplay_fixture.h"

using namespace game;
using engine::Animator;
using engine::GameObject;
using testing_support::AddCharacterAnimator;
using testing_support::Bools;

namespace {

class AnimationsHandlerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    shark = GameObject::Create("Shark");
    // The body and its animator exist before the handler is added, so the handler can find them
    // when it wakes.
    body = GameObject::Create("Body", &shark->transform());
    animator = AddCharacterAnimator(*body);
    handler = shark->AddComponent<AnimationsHandler>();
  }
  GameObject* shark = nullptr;
  GameObject* body = nullptr;
  Animator* animator = nullptr;
  AnimationsHandler* handler = nullptr;
};

// Every pose starts from all four bools set, to show which ones it clears.
TEST_F(AnimationsHandlerTest, PosesClearTheBoolsExceptTheTwoTriggersThatLeaveThem) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*pose)(AnimationsHandler&);
    const char* bools;    // TurnLeft TurnRight SwimFast Idle afterwards
    const char* trigger;  // fired by the pose, or null
  };
  const Case cases[] = {
      {"ToIdleBool", [](AnimationsHandler& h) { h.ToIdleBool(); }, "0001", nullptr},
      {"ToTurnLeft", [](AnimationsHandler& h) { h.ToTurnLeft(); }, "1000", nullptr},
      {"ToTurnRight", [](AnimationsHandler& h) { h.ToTurnRight(); }, "0100", nullptr},
      {"ToSwimFast", [](AnimationsHandler& h) { h.ToSwimFast(); }, "0010", nullptr},
      {"SetAllBoolsToFalse", [](AnimationsHandler& h) { h.SetAllBoolsToFalse(); }, "0000", nullptr},
      {"ToEatHuman", [](AnimationsHandler& h) { h.ToEatHuman(); }, "0000", "EatHuman"},
      {"ToEatNoJump", [](AnimationsHandler& h) { h.ToEatNoJump(); }, "0000", "EatNoJump"},
      {"ToHumanSwim", [](AnimationsHandler& h) { h.ToHumanSwim(); }, "1111", "Swim"},
      {"ToIdle", [](AnimationsHandler& h) { h.ToIdle(); }, "1111", "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"TurnLeft", "TurnRight", "SwimFast", "Idle"}) animator->SetBool(name, true);
    // No frames run between the cases, so a trigger fired by one pose would still be set in the
    // next unless it is reset here.
    for (const char* name : {"EatHuman", "Swim", "EatNoJump"}) animator->ResetTrigger(name);
    c.pose(*handler);
    EXPECT_EQ(Bools(*animator), c.bools);
    // A fired trigger reads as true through GetBool. For ToEatHuman this expects EatHuman true and
    // the other two false; for a pose without a trigger, all three false.
    for (const char* name : {"EatHuman", "Swim", "EatNoJump"})
      EXPECT_EQ(animator->GetBool(name), c.trigger && std::string(c.trigger) == name) << name;
  }
}

TEST_F(AnimationsHandlerTest, FloatAndSpeedReachTheAnimator) {
  handler->SetTurningAmount(0.7f);
  handler->SetAnimatorSpeed(1.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("TurningAmount"), 0.7f);
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);
  EXPECT_EQ(handler->Animator(), animator);
}

TEST_F(AnimationsHandlerTest, SetAnimatorFollowsTheActiveBody) {
  GameObject* next = GameObject::Create("NextBody", &shark->transform());
  Animator* nextAnimator = AddCharacterAnimator(*next);
  // With the first body inactive, SetAnimator has to pick the animator of the second. The pose
  // then shows only there, while the old animator keeps its cleared bools.
  body->SetActive(false);
  handler->SetAnimator();
  handler->ToSwimFast();
  EXPECT_EQ(handler->Animator(), nextAnimator);
  EXPECT_EQ(Bools(*nextAnimator), "0010");
  EXPECT_EQ(Bools(*animator), "0000");
}

TEST_F(AnimationsHandlerTest, NoAnimatorIsReportedOnceAndChangesNothing) {
  // The only animator now sits on an inactive body, so the search finds none.
  body->SetActive(false);
  handler->SetAnimator();
  handler->ToSwimFast();
  handler->ToEatHuman();
  handler->SetAnimatorSpeed(2.0f);
  // One message for the search and the three calls after it together; the speed of 2 must not
  // reach the animator of the inactive body either.
  EXPECT_EQ(log.Count("AnimationsHandler: no Animator on Shark"), 1);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
  EXPECT_EQ(Bools(*animator), "0000");
}

}  // namespace
