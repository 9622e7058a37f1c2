#include <gtest/gtest.h>

#include <vector>

#include "core/game_events.h"
#include "gameplay/shark_movement_controller.h"
#include "gameplay_fixture.h"
#include "input/input_manager.h"
#include "platform/packages/joystick.h"
#include "platform/physics/rigidbody.h"
#include "platform/store.h"

using namespace game;
using engine::Animator;
using engine::GameObject;
using engine::Vector2;
using testing_support::AddCharacterAnimator;
using testing_support::Bools;

namespace {

class SteeringTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* input = GameObject::Create("Input");
    stick = input->AddComponent<engine::Joystick>();
    input->AddComponent<InputManager>()->joystick = stick;

    shark = GameObject::Create("Shark");
    body = shark->AddComponent<engine::Rigidbody>();
    // Gravity and angular drag are off so that the turn rate stays exactly as it was last set.
    body->useGravity = false;
    body->angularDrag = 0.0f;
    animator = AddCharacterAnimator(*shark);
    shark->AddComponent<AnimationsHandler>();
    steering = shark->AddComponent<SharkMovementController>();
    // With this multiplier a 10-pixel drag asks for a turn rate of 1, which the expected values
    // below build on.
    steering->rotationMultiplier = 0.1f;
  }
  // One frame with the mouse button held at x (or released).
  void Mouse(float x, bool held = true) {
    // y stays fixed, so a change of x is a purely horizontal drag.
    engine().input().SetMousePosition({x, 500});
    engine().input().SetMouseButton(0, held);
    Step();
  }
  // Presses at x, then drags `frames` frames by `dx` pixels per frame.
  std::vector<float> Drag(float dx, int frames, float x = 100) {
    // The press frame has a zero drag and is not recorded, so the result has one entry per dragged
    // frame. The button is still held on return, and the caller has to release it.
    Mouse(x);
    std::vector<float> turnRates;
    for (int i = 0; i < frames; ++i) {
      x += dx;
      Mouse(x);
      // One test destroys the body and clears the pointer; the result is then empty.
      if (body) turnRates.push_back(body->angularVelocity.y);
    }
    return turnRates;
  }

  GameObject* shark = nullptr;
  engine::Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  SharkMovementController* steering = nullptr;
  engine::Joystick* stick = nullptr;
};

TEST_F(SteeringTest, TurnRateBlendsTowardsTheDragWithTheClampedSlerpSpeed) {
  struct Case {
    const char* name;
    float slerp;
    std::vector<float> rates;  // angular velocity y after each 10-pixel drag step
  };
  // The target is 10 * 0.1 = 1. Each frame covers the slerp share of what is left: 0.5 gives 0.5,
  // 0.75, 0.875. A share of 2 is clamped to 1 and arrives at once; -1 is clamped to 0 and never
  // leaves 0.
  const Case cases[] = {
      {"half way each frame", 0.5f, {0.5f, 0.75f, 0.875f}},
      {"above 1 acts as 1", 2.0f, {1.0f, 1.0f, 1.0f}},
      {"below 0 acts as 0", -1.0f, {0.0f, 0.0f, 0.0f}},
  };
  EventManager::Get<StartUserInput>().Execute();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Releasing the button does not stop the body, so the turn of the previous case has to be
    // cleared by hand.
    body->angularVelocity = {0, 0, 0};
    steering->rotationSlerpSpeed = c.slerp;
    const std::vector<float> rates = Drag(10.0f, 3);
    ASSERT_EQ(rates.size(), c.rates.size());
    for (size_t i = 0; i < rates.size(); ++i) EXPECT_NEAR(rates[i], c.rates[i], 1e-5f) << "step " << i;
    Mouse(0, false);
  }
}

TEST_F(SteeringTest, BlendPullsTheOtherAxesTowardsZero) {
  body->angularVelocity = {2, 0, -4};
  // The target is (0, 1, 0). Half way there from (2, 0, -4) is (1, 0.5, -2), so a drag also damps
  // roll and pitch.
  steering->Rotate({10, 0});
  EXPECT_NEAR(body->angularVelocity.x, 1.0f, 1e-5f);
  EXPECT_NEAR(body->angularVelocity.y, 0.5f, 1e-5f);
  EXPECT_NEAR(body->angularVelocity.z, -2.0f, 1e-5f);
}

// Each source of input only turns the shark in its own mode, and only while
// user input is on.
TEST_F(SteeringTest, InputIsTakenOnlyWhenEnabledAndFromTheSourceOfTheMode) {
  struct Case {
    const char* name;
    bool startUserInput;
    bool joystickMode;
    bool drag;       // drag the pointer right
    bool pushStick;  // hold the joystick right
    bool turns;
  };
  const Case cases[] = {
      {"drag while input is off", false, false, true, false, false},
      {"drag in drag mode", true, false, true, false, true},
      {"stick in drag mode", true, false, false, true, false},
      {"stick in joystick mode", true, true, false, true, true},
      // Held, the finger is a stick of its own, centred where it went down.
      {"drag in hold mode", true, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body->angularVelocity = {0, 0, 0};
    if (c.startUserInput)
      EventManager::Get<StartUserInput>().Execute();
    else
      EventManager::Get<StopUserInput>().Execute();
    if (c.joystickMode)
      steering->EnableJoystickMovement();
    else
      steering->DisableJoystickMovement();
    stick->SetInput(c.pushStick ? Vector2(1, 0) : Vector2(0, 0));
    Drag(c.drag ? 10.0f : 0.0f, 2);
    EXPECT_EQ(body->angularVelocity.y > 0.0f, c.turns);
    Mouse(0, false);
  }
}

TEST_F(SteeringTest, JoystickModeUsesItsOwnMultiplierOnTheBody) {
  EventManager::Get<StartUserInput>().Execute();
  steering->EnableJoystickMovement();
  // A full blend reaches the target in a single frame: 0.5 * 20 = 10. The drag multiplier of 0.1
  // would give 0.05.
  steering->rotationSlerpSpeed = 1.0f;
  stick->SetInput({0.5f, 0});
  Mouse(100);
  EXPECT_FLOAT_EQ(body->angularVelocity.y, 0.5f * 20.0f);
}

TEST_F(SteeringTest, ReleaseWhileDisabledLeavesThePose) {
  // User input was never started, so neither the drag nor the release may reach the animator; a
  // release that got through would set Idle and give 0001.
  Drag(10.0f, 2);
  Mouse(0, false);
  EXPECT_EQ(Bools(*animator), "0000");
  EXPECT_EQ(steering->steeringInfo(), SteeringInfo::None);
}

TEST_F(SteeringTest, TurnPoseStartsOnlyWhenTheTurnDirectionChanges) {
  struct StepCase {
    float dx;
    SteeringInfo state;
    const char* bools;  // TurnLeft TurnRight SwimFast Idle
  };
  // The body already turns, so every input counts as a turning input.
  body->angularVelocity = {0, 0.3f, 0};
  const StepCase steps[] = {
      {0.2f, SteeringInfo::TurningRight, "0000"},   // below the threshold: state only
      {10.0f, SteeringInfo::TurningRight, "0000"},  // same direction: no new pose
      {-10.0f, SteeringInfo::TurningLeft, "1000"}, {-10.0f, SteeringInfo::TurningLeft, "1000"},
      {0.0f, SteeringInfo::TurningLeft, "1000"},  // no horizontal input: nothing changes
      {10.0f, SteeringInfo::TurningRight, "0100"},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steering->Rotate({steps[i].dx, 0});
    ASSERT_NE(body->angularVelocity.y, 0.0f);
    EXPECT_EQ(steering->steeringInfo(), steps[i].state);
    EXPECT_EQ(Bools(*animator), steps[i].bools);
  }
}

TEST_F(SteeringTest, StillBodySwimsFastOnceTheDelayHasPassedUntilRelease) {
  // A transform-steered shark whose body physics never turns.
  steering->useRigidbody = false;
  // Freezing keeps the body's turn rate at zero, and the state is read from that rate, so a drag
  // counts as swimming forward.
  body->constraints = engine::FreezeRotation;
  EventManager::Get<StartUserInput>().Execute();
  Mouse(100);  // press frame: a zero drag
  const float yawBefore = shark->transform().eulerAngles().y;
  Mouse(130);
  EXPECT_EQ(steering->steeringInfo(), SteeringInfo::Forward);
  // Minus infinity stands for never having turned; any delay added to it is already over.
  EXPECT_EQ(steering->lastTurningTime(), -std::numeric_limits<float>::infinity());
  // With no turning input ever, the delay has passed at once.
  EXPECT_EQ(Bools(*animator), "0010");
  // 30 pixels * 0.1 is a yaw speed of 3, scaled by the frame time. The transform is turned
  // directly, without the blend used for the body.
  EXPECT_NEAR(shark->transform().eulerAngles().y - yawBefore, 30.0f * 0.1f * kStep, 1e-3f);
  // Cleared by hand to show that the next frame sets the flag again.
  animator->SetBool("SwimFast", false);
  Mouse(130);
  EXPECT_EQ(Bools(*animator), "0010") << "set again in every frame";
  Mouse(130, false);
  EXPECT_EQ(Bools(*animator), "0001");
  EXPECT_EQ(steering->steeringInfo(), SteeringInfo::None);
}

TEST_F(SteeringTest, FastSwimWaitsForTheDelayAfterTheLastTurn) {
  EventManager::Get<StartUserInput>().Execute();
  steering->useRigidbody = false;  // the turn rate is whatever the body's physics says
  body->angularVelocity = {0, 0.5f, 0};
  // Moves the clock on, so that the recorded turning time is clearly different from the start of
  // the run.
  Step(30);
  steering->Rotate({10, 0});  // a turning input now
  const float turnedAt = steering->lastTurningTime();
  EXPECT_FLOAT_EQ(turnedAt, engine::Time::time());
  // The state follows the body: once it stands still, the same input means Forward and the delay
  // counts from the turn before.
  body->angularVelocity = {0, 0, 0};
  steering->Rotate({10, 0});  // the body stopped: Forward
  ASSERT_EQ(steering->steeringInfo(), SteeringInfo::Forward);
  int frames = 0;
  // The bound of 60 frames ends the loop if the flag is never set; the time check below then
  // fails.
  while (animator->GetBool("SwimFast") == false && frames < 60) {
    Step();
    ++frames;
  }
  // Together the two checks pin down the frame: the delay of 0.25 is over now and was not yet over
  // one frame earlier.
  EXPECT_GT(engine::Time::time(), turnedAt + 0.25f);
  EXPECT_LE(engine::Time::time() - kStep, turnedAt + 0.25f + 1e-4f);
}

TEST_F(SteeringTest, ReleaseSetsIdleEvenDuringATurnAndTheBodyKeepsTurning) {
  EventManager::Get<StartUserInput>().Execute();
  steering->rotationSlerpSpeed = 1.0f;
  Drag(20.0f, 2);
  ASSERT_EQ(steering->steeringInfo(), SteeringInfo::TurningRight);
  ASSERT_EQ(Bools(*animator), "0100");
  Mouse(0, false);
  EXPECT_EQ(Bools(*animator), "0001");
  EXPECT_EQ(steering->steeringInfo(), SteeringInfo::None);
  Step(5);
  // 20 * 0.1 = 2, unchanged five frames after the release, because letting go changes the pose and
  // not the body.
  EXPECT_FLOAT_EQ(body->angularVelocity.y, 2.0f);
}

TEST_F(SteeringTest, MissingBodyIsReportedOnceAndTheSharkStaysPut) {
  engine::Object::DestroyImmediate(body);
  // Drag tests this pointer before reading the turn rate, so it must not keep the address of the
  // destroyed body.
  body = nullptr;
  EventManager::Get<StartUserInput>().Execute();
  const auto rotation = shark->transform().rotation();
  Drag(10.0f, 3);
  EXPECT_EQ(log.Count("SharkMovementController: no Rigidbody on Shark"), 1);
  // With useRigidbody on, a missing body must not make the controller turn the transform instead.
  EXPECT_EQ(shark->transform().rotation(), rotation);
}

// A finger held still off to one side keeps the shark turning in hold
// steering; in swipe steering only a moving finger turns it.
TEST_F(SteeringTest, AHeldFingerKeepsTurningOnlyInHoldSteering) {
  struct Case {
    const char* name;
    bool hold;
    bool turnsWhileStill;
  };
  const Case cases[] = {{"hold", true, true}, {"swipe", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body->angularVelocity = {0, 0, 0};
    EventManager::Get<StartUserInput>().Execute();
    if (c.hold)
      steering->UseHoldSteering();
    else
      steering->UseSwipeSteering();
    stick->SetInput({0, 0});
    Drag(40.0f, 3);  // the finger ends 120 px right of where it went down
    body->angularVelocity = {0, 0, 0};
    Mouse(220);  // held there
    Mouse(220);
    EXPECT_EQ(body->angularVelocity.y > 0.0f, c.turnsWhileStill);
    Mouse(0, false);
  }
}

// The player's choice in the store decides the steering of a shark that
// follows it; a choice the game does not know steers by holding.
TEST_F(SteeringTest, TheStoredChoiceSetsTheSteeringAtTheStart) {
  struct Case {
    const char* stored;  // null: no choice stored
    bool hold;
    bool warns;
  };
  const Case cases[] = {{nullptr, true, false}, {"hold", true, false}, {"swipe", false, false}, {"tilt", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
    if (c.stored)
      engine::Prefs::SetString(SharkMovementController::kSteeringKey, c.stored);
    else
      engine::Prefs::DeleteKey(SharkMovementController::kSteeringKey);
    log.Clear();
    GameObject* other = GameObject::Create("Follower");
    other->AddComponent<engine::Rigidbody>();
    auto* follower = other->AddComponent<SharkMovementController>();
    follower->followsSteeringSetting = true;
    follower->_joystickMovementEnabled = !c.hold;
    Step();
    EXPECT_EQ(follower->_joystickMovementEnabled, c.hold);
    EXPECT_EQ(log.Contains("unknown steering"), c.warns);
  }
}

}  // namespace
