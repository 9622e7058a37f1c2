// The character's own input scheme driven as a player drives it: the mouse (or
// a finger) through the classic provider, one engine frame at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "input/character_movement_controller_direct_follow.h"
#include "input/character_movement_controller_dynamic_joystick.h"
#include "input/character_movement_controller_smooth_follow.h"
#include "input/classic_input_provider.h"
#include "input/continuous_dynamic_joystick_input_manager.h"
#include "input/direct_follow_input_manager.h"
#include "input/lean_input_provider.h"
#include "input/smooth_follow_input_manager.h"
#include "platform/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_helpers.h"
#include "vector_near.h"

using namespace game;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Infinity and NaN both fail this, which a plain comparison with an expected value would not show
// as clearly.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A character with the classic provider and the manager `M` on it, and a
// rigid body for the movement controllers.
template <class M>
class InputSchemeTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // At a height of 1080 the stick's maximum distance keeps its set value, so tests can work with
    // unscaled pixels.
    engine().screen().SetSize(1080, 1080);
    // Asleep until Wake(), so a test can add and set up components first.
    character = GameObject::Create("Character");
    character->SetActive(false);
    provider = character->AddComponent<ClassicInputProvider>();
    manager = character->AddComponent<M>();
    // Without this the manager handles nothing but the release, and the tests would see no input.
    manager->canGetInput = true;
    body = character->AddComponent<engine::Rigidbody>();
    // Keeps falling out of the velocity, so what a test reads there comes from the controllers.
    body->useGravity = false;
  }
  void Wake() { character->SetActive(true); }
  // The mouse pressed (or held) at `at` for one frame.
  void Hold(float x, float y) {
    // The mouse state stays set after the step, so a plain Step() that follows is another frame
    // with the button held at the same place.
    engine().input().SetMousePosition({x, y});
    engine().input().SetMouseButton(0, true);
    Step();
  }
  void Release() {
    engine().input().SetMouseButton(0, false);
    Step();
  }
  GameObject* character = nullptr;
  ClassicInputProvider* provider = nullptr;
  M* manager = nullptr;
  engine::Rigidbody* body = nullptr;
};

using JoystickTest = InputSchemeTest<ContinuousDynamicJoystickInputManager>;
using DirectFollowTest = InputSchemeTest<DirectFollowInputManager>;
using SmoothFollowTest = InputSchemeTest<SmoothFollowInputManager>;

using testing_support::VectorNear;

TEST_F(JoystickTest, FingerWithinReachTiltsTheStickAndFurtherDragsTheCentre) {
  manager->joystickMaxDistance = 100.0f;
  auto* controller = character->AddComponent<CharacterMovementController_DynamicJoystick>();
  controller->movementSpeed = 5.0f;
  // Large enough for the turn to be finished by the time the forward vector is checked.
  controller->rotationSpeed = 1000.0f;
  Wake();
  Hold(500, 500);
  Hold(560, 580);
  // The finger is (60, 80) from the centre, which is 100 long and so exactly the maximum distance.
  // Divided by 100 it gives 0.6 and 0.8, with screen y becoming world z. The centre has not moved
  // yet, because the finger is not beyond reach.
  EXPECT_THAT(manager->InputDirection(), VectorNear({0.6f, 0.0f, 0.8f}, 1e-4f));
  EXPECT_THAT(manager->joystickCenter(), VectorNear({500, 500, 0}, 1e-4f));
  EXPECT_FLOAT_EQ(manager->distanceToCentre(), 100.0f);

  // The body runs the way the stick points and turns to face it.
  Hold(560, 580);
  // The controllers act on the body in a physics step after the input was read, so the same
  // position is held for further frames before the body is checked.
  Hold(560, 580);
  // Movement speed times direction: 5 x 0.6 = 3 and 5 x 0.8 = 4.
  EXPECT_THAT(body->velocity, VectorNear({3.0f, 0.0f, 4.0f}, 1e-4f));
  EXPECT_THAT(character->transform().forward(), VectorNear({0.6f, 0.0f, 0.8f}, 1e-4f));

  // This is 200 from the centre at (500, 500), twice the reach. The centre is dragged along until
  // it is 100 from the finger, and the tilt stays at full length.
  Hold(700, 500);
  EXPECT_NEAR(engine::math::Magnitude(manager->InputDirection()), 1.0f, 1e-5f);
  EXPECT_NEAR(engine::math::Distance(manager->joystickCenter(), {700, 500, 0}), 100.0f, 1e-3f);

  Release();
  EXPECT_EQ(manager->InputDirection(), Vector3(0.0f));
  EXPECT_FALSE(manager->IsGettingInput());
  // The input is cleared in the release frame itself, but the body needs further frames to come to
  // rest.
  Step(2);
  EXPECT_EQ(body->velocity, Vector3(0.0f));
}

TEST_F(JoystickTest, MaximumDistanceFollowsTheScreenHeightOnTheFirstFrame) {
  struct Case {
    int height;
    bool considerScreenResolution;
    float expected;
  };
  for (const Case& c : {Case{1080, true, 100.0f}, Case{2160, true, 200.0f}, Case{2160, false, 100.0f}}) {
    SCOPED_TRACE(std::to_string(c.height) + (c.considerScreenResolution ? " scaled" : " unscaled"));
    engine().screen().SetSize(1080, c.height);
    auto* stick = GameObject::Create("Stick")->AddComponent<ContinuousDynamicJoystickInputManager>();
    // Set after AddComponent on an active object and still scaled, because the scaling waits for
    // the first frame instead of running while the component is added.
    stick->joystickMaxDistance = 100.0f;
    stick->considerScreenResolution = c.considerScreenResolution;
    // Three frames rather than one show that the scaling is applied once. At a height of 2160 the
    // factor is 2, so 100 becomes 200, and repeating it would give 400 and then 800.
    Step(3);
    EXPECT_FLOAT_EQ(stick->joystickMaxDistance, c.expected);
  }
}

// Zero travel, a paused game and a screen with no pixels must still give a
// body numbers it can use.
TEST_F(JoystickTest, StickWithoutTravelReadsFullTiltTowardsTheMove) {
  manager->joystickMaxDistance = 0.0f;
  Wake();
  Hold(500, 500);
  Hold(530, 460);
  // With no travel to divide by, the move itself is normalised: (30, -40) is 50 long, which gives
  // (0.6, -0.8).
  EXPECT_THAT(manager->InputDirection(), VectorNear({0.6f, 0.0f, -0.8f}, 1e-4f));
  EXPECT_TRUE(std::isfinite(manager->InputSpeed()));
  EXPECT_TRUE(log.Contains("leaves the joystick no travel"));
}

TEST_F(JoystickTest, PausedFrameGivesNoSpeed) {
  manager->joystickMaxDistance = 100.0f;
  auto* controller = character->AddComponent<CharacterMovementController_DynamicJoystick>();
  controller->movementSpeed = 5.0f;
  Wake();
  Hold(500, 500);
  // A time scale of zero makes the frame time zero. The speed, which depends on time, must then
  // read zero, while the direction depends on positions alone and still follows the finger: (30,
  // 40) / 100 = (0.3, 0.4).
  engine::Time::SetTimeScale(0.0f);
  Hold(530, 540);
  EXPECT_EQ(manager->InputSpeed(), 0.0f);
  EXPECT_THAT(manager->InputDirection(), VectorNear({0.3f, 0.0f, 0.4f}, 1e-4f));
  engine::Time::SetTimeScale(1.0f);
  Hold(530, 540);
  Hold(530, 540);
  // Once time runs again the tilt is worth 5 x 0.3 = 1.5 and 5 x 0.4 = 2.
  EXPECT_THAT(body->velocity, VectorNear({1.5f, 0.0f, 2.0f}, 1e-4f));
}

TEST_F(DirectFollowTest, FingerMotionDrivesTheBodyAndARestingFingerStopsIt) {
  auto* controller = character->AddComponent<CharacterMovementController_DirectFollow>();
  controller->movementSpeed = 2.0f;
  Wake();
  Hold(100, 100);
  Hold(208, 100);  // a tenth of the screen in a sixtieth of a second
  // 108 of 1080 pixels is 0.1 of the screen, and 0.1 in 1/60 of a second is 6 screens a second.
  EXPECT_NEAR(manager->InputSpeed(), 6.0f, 1e-3f);
  EXPECT_THAT(manager->InputDirection(), VectorNear({60.0f, 0.0f, 0.0f}, 1e-4f));
  Step();  // the body picks it up in its next physics step
  EXPECT_GT(body->velocity.x, 0.0f);

  Hold(208, 100);
  // In this scheme the input comes from motion between frames, so a finger that stays put gives
  // zero even though it is still pressed.
  Hold(208, 100);
  EXPECT_EQ(manager->InputSpeed(), 0.0f);
  EXPECT_EQ(manager->InputDirection(), Vector3(0.0f));
  Step(2);
  EXPECT_EQ(body->velocity, Vector3(0.0f));
  EXPECT_EQ(body->angularVelocity, Vector3(0.0f));
}

TEST_F(DirectFollowTest, PausedGameOrEmptyScreenGivesFiniteInput) {
  auto* controller = character->AddComponent<CharacterMovementController_DirectFollow>();
  controller->movementSpeed = 2.0f;
  Wake();
  struct Case {
    const char* name;
    float timeScale;
    int width, height;
  };
  // Speed is screen share over time, so the first case has a zero frame time to divide by and the
  // second a zero screen size. Either could turn into infinity or NaN, and from there into the
  // body's position.
  for (const Case& c : {Case{"paused", 0.0f, 1080, 1080}, Case{"no screen", 1.0f, 0, 0}}) {
    SCOPED_TRACE(c.name);
    engine::Time::SetTimeScale(c.timeScale);
    engine().screen().SetSize(c.width, c.height);
    Hold(100, 100);
    Hold(300, 200);
    EXPECT_EQ(manager->InputSpeed(), 0.0f);
    EXPECT_EQ(manager->InputDirection(), Vector3(0.0f));
    Release();
    // Time runs again before the checks, so that the body takes physics steps with whatever the
    // case left behind.
    engine::Time::SetTimeScale(1.0f);
    Step(2);
    EXPECT_TRUE(Finite(body->velocity));
    EXPECT_TRUE(Finite(character->transform().position()));
  }
}

TEST_F(SmoothFollowTest, TrackerLagsAThirdPerFrameAndTheDirectionFades) {
  Wake();
  Hold(0, 0);
  Hold(300, 0);
  // The tracker covers a third of the remaining gap in each frame: 300 / 3 = 100, which leaves
  // 200.
  EXPECT_THAT(manager->trackerPosition(), VectorNear({100, 0, 0}, 1e-4f));
  std::vector<float> sideways{manager->InputDirection().x};
  for (int i = 0; i < 12; ++i) {
    Hold(300, 0);
    sideways.push_back(manager->InputDirection().x);
  }
  // Each further frame leaves two thirds of the gap. After twelve of them 200 x (2/3)^12 is about
  // 1.5, so the tracker stands near 298.5.
  EXPECT_THAT(manager->trackerPosition(), VectorNear({300.0f - 200.0f * std::pow(2.0f / 3.0f, 12.0f), 0, 0}, 1e-4f));
  for (size_t i = 1; i < sideways.size(); ++i) EXPECT_LT(sideways[i], sideways[i - 1]);
  // The direction is proportional to the gap, and (2/3)^12 is about 0.008, just under the one
  // percent allowed here.
  EXPECT_LT(sideways.back(), sideways.front() * 0.01f);
  EXPECT_EQ(manager->InputDirection().y, 0.0f);
}

TEST_F(SmoothFollowTest, RunnerGoesForwardAndTakesItsHeadingFromTheSideInput) {
  auto* controller = character->AddComponent<CharacterMovementController_SmoothFollow>();
  controller->movementSpeed = 3.0f;
  controller->rotationSpeed = 90.0f;
  body->isKinematic = true;
  Wake();
  Step(60);  // one second, no finger
  // The runner needs no finger to move: 3 units a second for one second, straight ahead because
  // there is no side input. The tolerance covers a few frames of start-up.
  EXPECT_NEAR(character->transform().position().z, 3.0f, 0.1f);
  EXPECT_NEAR(character->transform().position().x, 0.0f, 1e-5f);
  Hold(0, 0);
  Hold(540, 0);  // the finger leads the tracker by a third of the screen
  const float side = manager->InputDirection().x;
  // The tracker has moved 180 of the 540 pixels, so the gap is 360, and 360 / 1080 is one third.
  EXPECT_NEAR(side, 1.0f / 3.0f, 1e-5f);
  // The heading is the side input times the rotation speed, 90 / 3 = 30. The body uses the input
  // read before this step, not the smaller one that the tracker's next move leaves.
  Step();  // heading set, not added: 30 degrees whatever it was before
  EXPECT_NEAR(character->transform().eulerAngles().y, 30.0f, 0.01f);
}

// A press that lands on a button belongs to the button.
TEST_F(DirectFollowTest, PressOnAButtonIsIgnoredWhenTheFingerOverUIIsConsidered) {
  GameObject* canvas = testing_support::MakeCanvas();
  testing_support::MakeImage("Button", canvas, {{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}})
      ->gameObject()
      .AddComponent<engine::Button>();
  Wake();
  for (const bool consider : {true, false}) {
    SCOPED_TRACE(consider ? "considered" : "not considered");
    provider->considerFingerOverUI = consider;
    // Feeds the same press as a touch and as the mouse, so both views of the pointer agree in the
    // frame.
    auto finger = [&](Vector2 at, engine::TouchPhase phase, Vector2 delta) {
      engine().input().SetTouches({engine::Touch{0, at, delta, phase}});
      engine().input().SetMousePosition(at);
      engine().input().SetMouseButton(0, phase != engine::TouchPhase::Ended);
      Step();
    };
    finger({50, 50}, engine::TouchPhase::Began, {0, 0});
    // The drag ends outside the button. With the UI considered it must still be ignored, because
    // the press decides for the whole gesture.
    finger({400, 50}, engine::TouchPhase::Moved, {350, 0});
    EXPECT_EQ(manager->IsGettingInput(), !consider);
    EXPECT_EQ(manager->InputDirection().x > 0.0f, !consider);
    finger({400, 50}, engine::TouchPhase::Ended, {0, 0});
    // The ended touch would otherwise stay in the list and be seen again in the next round of the
    // loop.
    engine().input().SetTouches({});
    Step();
  }
}

TEST_F(DirectFollowTest, WithoutInputAllowedOnlyTheReleaseIsHandled) {
  manager->canGetInput = false;
  std::vector<std::string> heard;
  // Writes the three events into one shared list, so their order across events can be compared and
  // not just their number.
  struct Ear {
    std::vector<std::string>* heard;
    void Down() { heard->push_back("down"); }
    void Update() { heard->push_back("update"); }
    void Up() { heard->push_back("up"); }
  } ear{&heard};
  manager->OnFingerDown.template Add<&Ear::Down>(&ear);
  manager->OnFingerUpdate.template Add<&Ear::Update>(&ear);
  manager->OnFingerUp.template Add<&Ear::Up>(&ear);
  Wake();
  Hold(100, 100);
  Hold(300, 100);
  EXPECT_FALSE(manager->IsGettingInput());
  Release();
  // The release comes through without a "down" before it, so a subscriber to the finger-up event
  // must cope with one that has no matching press.
  EXPECT_EQ(heard, std::vector<std::string>{"up"});

  manager->canGetInput = true;
  Hold(100, 100);
  Hold(300, 100);
  Release();
  // The first "up" is left over from the part above. The press frame raises "down" alone, and the
  // second held frame raises the single "update".
  EXPECT_EQ(heard, (std::vector<std::string>{"up", "down", "update", "up"}));
  EXPECT_EQ(manager->InputDirection(), Vector3(0.0f));
  EXPECT_GT(manager->InputSpeed(), 0.0f);  // the last speed stays after the release
}

using InputManagerSetUpTest = testing_support::EngineTest;

TEST_F(InputManagerSetUpTest, WithoutProviderItSaysSoOnceAndWithALeanOneItHearsNothing) {
  auto* lonely = GameObject::Create("Lonely")->AddComponent<DirectFollowInputManager>();
  GameObject* lean = GameObject::Create("Lean");
  lean->AddComponent<LeanInputProvider>();
  auto* quiet = lean->AddComponent<DirectFollowInputManager>();
  // Both are allowed to take input, so a missing or silent provider is the one reason left for
  // hearing nothing.
  for (DirectFollowInputManager* m : {lonely, quiet}) m->canGetInput = true;
  for (bool held : {true, true, false}) {
    engine().input().SetMousePosition({held ? 300.0f : 100.0f, 100.0f});
    engine().input().SetMouseButton(0, held);
    Step();
    EXPECT_FALSE(lonely->IsGettingInput());
    EXPECT_FALSE(quiet->IsGettingInput());
  }
  // Three frames have passed, so the message is not repeated per frame.
  EXPECT_EQ(log.Count("Input Provider Is Missing!"), 1);
  EXPECT_EQ(lonely->inputProvider(), nullptr);
  // The Lean provider is found and accepted. It just does not report the mouse presses made here.
  EXPECT_NE(quiet->inputProvider(), nullptr);
}

}  // namespace
