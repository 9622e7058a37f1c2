// The lane runner, the free walker, the road follower and the keyboard mover,
// each driven frame by frame as a player would drive it.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "auxiliary/ai_manuel_movement.h"
#include "auxiliary/my_character_controller.h"
#include "auxiliary/player_movement_controller.h"
#include "auxiliary/player_movement_controller_omni_directional.h"
#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "input/a_input_manager.h"
#include "input/input_manager.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/packages/joystick.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/transform.h"

using namespace game;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;

namespace {

// An input manager whose direction the test sets.
class SetInput : public AInputManager {
 public:
  const char* TypeName() const override { return "SetInput"; }
  // The finger callbacks do nothing, which leaves Set as the one source of direction in these
  // tests.
  void InputProvider_OnFingerDown(Vector3) override {}
  void InputProvider_OnFingerUpdate(Vector3) override {}
  void InputProvider_OnFingerUp(Vector3) override {}
  void Set(const Vector3& direction) { inputDirection = direction; }
};

// Lean about the vertical axis in degrees, -180..180.
float Yaw(const engine::Transform& t) { return engine::math::DeltaAngle(0.0f, t.localEulerAngles().y); }

using ControllerTest = testing_support::EngineTest;

TEST_F(ControllerTest, LaneRunnerCoversASixthOfTheWayToItsClampedTargetEachFrame) {
  GameObject* runner = GameObject::Create("Runner");
  auto* input = runner->AddComponent<SetInput>();
  auto* lane = runner->AddComponent<PlayerMovementController>();
  lane->rotationSpeed = 10.0f;
  runner->transform().SetLocalPosition({2.5f, 0.0f, 0.0f});
  input->Set({1.0f, 0.0f, 0.0f});
  // Mirrors the runner by hand with the clamped target 3: the first frame goes from 2.5 to 2.5 +
  // 0.5 / 6 = 2.5833, the second adds 0.4167 / 6 and gives 2.6528.
  float x = 2.5f;
  for (int frame = 0; frame < 5; ++frame) {
    Step();
    x += (3.0f - x) / 6.0f;
    EXPECT_NEAR(runner->transform().localPosition().x, x, 1e-5f) << "frame " << frame;
  }
  EXPECT_GT(Yaw(runner->transform()), 0.0f);  // leaning into the slide

  // Stopped input halts the slide; the lean still follows the input.
  EventManager::Get<StopUserInput>().Execute();
  input->Set({-1.0f, 0.0f, 0.0f});
  // Read before another frame runs, so even a single frame of sliding after the stop would show up
  // in the comparison.
  const float stoppedAt = runner->transform().localPosition().x;
  // Thirty frames give the lean time to swing from the right over to the left while the position
  // must not change.
  Step(30);
  EXPECT_FLOAT_EQ(runner->transform().localPosition().x, stoppedAt);
  EXPECT_LT(Yaw(runner->transform()), 0.0f);
  EventManager::Get<StartUserInput>().Execute();
  Step();
  EXPECT_LT(runner->transform().localPosition().x, stoppedAt);
}

// A free walker on the joystick of the input hub.
class FreeWalkerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    stick = GameObject::Create("Stick")->AddComponent<engine::Joystick>();
    auto* hub = GameObject::Create("Input")->AddComponent<InputManager>();
    hub->joystick = stick;
    GameObject* go = GameObject::Create("Walker");
    controller = go->AddComponent<engine::CharacterController>();
    walker = go->AddComponent<PlayerMovementControllerOmniDirectional>();
    // Distance per frame rather than per second: three held frames end at z = 0.3.
    walker->moveSpeed = 0.1f;
    // Fired last, once the hub and the walker exist to hear it.
    EventManager::Get<StartUserInput>().Execute();
  }
  // Mouse button 0 stands in for the finger on the stick. Each call also runs one frame, so the
  // number of calls is the number of frames walked.
  void Held(bool held) {
    engine().input().SetMouseButton(0, held);
    Step();
  }
  engine::Joystick* stick = nullptr;
  engine::CharacterController* controller = nullptr;
  PlayerMovementControllerOmniDirectional* walker = nullptr;
};

TEST_F(FreeWalkerTest, StickForwardWalksATenthPerFrameFacingForwardAndStopsAfterRelease) {
  stick->SetInput({0.0f, 1.0f});
  for (int frame = 1; frame <= 3; ++frame) {
    Held(true);
    EXPECT_NEAR(walker->transform().position().z, 0.1f * static_cast<float>(frame), 1e-4f);
    EXPECT_TRUE(walker->IsMoving());
  }
  EXPECT_NEAR(walker->transform().forward().z, 1.0f, 1e-5f);
  EXPECT_NEAR(walker->transform().position().x, 0.0f, 1e-5f);
  // The stick still reads full forward here; it is the release alone that stops the walker.
  Held(false);
  EXPECT_FALSE(walker->IsMoving());
  EXPECT_NEAR(walker->transform().position().z, 0.3f, 1e-4f);
}

TEST_F(FreeWalkerTest, LeftShiftSpeedsUpFiveTimesAndBackAgain) {
  stick->SetInput({1.0f, 0.0f});
  for (const float expected : {0.5f, 0.1f}) {
    engine().input().SetKey(KeyCode::LeftShift, true);
    Step();
    // The key must be seen up for a frame before it can count as pressed again. The Held calls
    // below supply those frames, so the second round is a new press and takes 0.5 back to 0.1.
    engine().input().SetKey(KeyCode::LeftShift, false);
    EXPECT_FLOAT_EQ(walker->moveSpeed, expected);
    const float before = walker->transform().position().x;
    Held(true);
    EXPECT_NEAR(walker->transform().position().x - before, expected, 1e-4f);
    Held(false);
  }
}

TEST_F(FreeWalkerTest, StoppedInputIgnoresTheStickAndTheWalkerKeepsToTheGround) {
  auto* ground = GameObject::Create("Ground")->AddComponent<engine::BoxCollider>();
  ground->size = {20.0f, 1.0f, 20.0f};
  ground->transform().SetPosition({0.0f, -0.7f, 0.0f});  // its top at -0.2
  // All bits set, so the ground check accepts the box on whatever layer it was created.
  walker->groundCheckLayerMask = ~0;
  controller->SetEnabled(false);  // only the ground check below, no capsule in the way
  EventManager::Get<StopUserInput>().Execute();
  stick->SetInput({0.0f, 1.0f});
  Held(true);
  EXPECT_NEAR(walker->transform().position().z, 0.0f, 1e-5f);
  // The walker started at y = 0 and has come down to the box's top, so the ground check runs even
  // while user input is stopped.
  EXPECT_NEAR(walker->transform().position().y, -0.2f, 1e-4f);
}

// A road follower on the drag of the input hub.
class RoadFollowerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject::Create("Input")->AddComponent<InputManager>();
    GameObject* go = GameObject::Create("Follower");
    go->SetActive(false);  // lean and slide are set before it wakes, as a scene sets them
    follower = go->AddComponent<MyCharacterController>();
    follower->rotation = true;
    follower->position = true;
    go->SetActive(true);
  }
  // Takes an absolute screen position; the drag is the difference to the previous call. The first
  // call of a press therefore only puts the finger down.
  void Drag(float x) {
    engine().input().SetMousePosition({x, 500.0f});
    engine().input().SetMouseButton(0, true);
    Step();
  }
  float Lean() const { return Yaw(follower->transform()); }
  MyCharacterController* follower = nullptr;
};

TEST_F(RoadFollowerTest, TenPixelDragLeansAtMostOneAndAHalfDegreesAndReturnsAfterAHalfSecondRest) {
  float x = 500.0f;
  Drag(x);
  for (int i = 0; i < 10; ++i) Drag(x += 10.0f);
  EXPECT_GT(Lean(), 0.5f);
  EXPECT_GT(follower->transform().localPosition().x, 0.0f);
  // Resting: the lean tween still ends on its 1.5 degrees, and the return
  // only starts once the rest has lasted half a second.
  float most = Lean();
  // Stays one frame short of the half second (30 frames), so the return has not begun and the peak
  // of the lean can be caught.
  for (int i = 0; i < 29; ++i) {
    Drag(x);
    most = std::max(most, Lean());
  }
  EXPECT_NEAR(most, 1.5f, 0.01f);
  EXPECT_LE(most, 1.5f + 1e-4f);
  // Brings the rest to 49 frames: the return starts after about 30 and has the remaining 19 or so
  // to finish.
  for (int i = 0; i < 20; ++i) Drag(x);
  EXPECT_NEAR(Lean(), 0.0f, 1e-3f);
}

TEST_F(RoadFollowerTest, ReleaseReturnsTheLeanAtOnce) {
  float x = 500.0f;
  Drag(x);
  for (int i = 0; i < 30; ++i) Drag(x -= 10.0f);
  EXPECT_NEAR(Lean(), -1.5f, 0.05f);
  engine().input().SetMouseButton(0, false);
  // Two frames are far less than the half second a resting finger has to wait, yet the lean must
  // already have left its limit.
  Step();
  Step();
  EXPECT_GT(Lean(), -1.5f + 0.05f);
  Step(14);  // a quarter of a second after the release
  EXPECT_NEAR(Lean(), 0.0f, 1e-3f);
}

TEST_F(RoadFollowerTest, SlideFollowsTheDragWithinTheTrackAndStopsWithUserInput) {
  struct Case {
    bool invert;
    float expectedSign;
  };
  for (const Case& c : {Case{false, 1.0f}, Case{true, -1.0f}}) {
    SCOPED_TRACE(c.invert ? "inverted" : "plain");
    // Changed while the follower is awake, so the setting has to be read as it moves and not just
    // once at the start.
    follower->invertControls = c.invert;
    follower->transform().SetLocalPosition(Vector3(0.0f));
    float x = 500.0f;
    Drag(x);
    Drag(x += 60.0f);  // 60 px * 0.22 per px per s / 60 frames per s
    EXPECT_NEAR(follower->transform().localPosition().x, c.expectedSign * 0.22f, 1e-4f);
    // Each frame asks for 600 * 0.22 / 60 = 2.2 units, more than the whole way to the edge, so the
    // slide must be held at 2 on either side.
    for (int i = 0; i < 200; ++i) Drag(x += 600.0f);
    EXPECT_NEAR(follower->transform().localPosition().x, c.expectedSign * 2.0f, 1e-4f);
    // Ends the press. Otherwise the next case's first Drag to 500 would count as one huge move
    // back from where this one ended.
    engine().input().SetMouseButton(0, false);
    Step();
  }
  EventManager::Get<StopUserInput>().Execute();
  follower->transform().SetLocalPosition(Vector3(0.0f));
  Drag(500.0f);
  Drag(600.0f);
  EXPECT_EQ(follower->transform().localPosition().x, 0.0f);
  EventManager::Get<StartUserInput>().Execute();
  // The button is still down, so this is 100 pixels of drag and not a new press. Controls are
  // still inverted from the last case, hence a check for movement without a sign.
  Drag(700.0f);
  EXPECT_NE(follower->transform().localPosition().x, 0.0f);
}

TEST_F(ControllerTest, KeyboardMoverGoesAndTurnsWithTheKeysHeld) {
  struct Case {
    const char* name;
    std::set<KeyCode> keys;
    bool useWasd;
    // With turning off, the sideways key adds nothing either: W and D together go straight ahead.
    bool rotationDisabled;
    Vector3 way;  // per second
    // Measured from +z towards +x: way (1, 0, 1) gives 45, (-1, 0, -1) gives -135.
    float yaw;
  };
  const Case cases[] = {
      {"arrow up", {KeyCode::UpArrow}, false, false, {0, 0, 1}, 0.0f},
      {"W and D", {KeyCode::W, KeyCode::D}, true, false, {1, 0, 1}, 45.0f},
      {"S and A", {KeyCode::S, KeyCode::A}, true, false, {-1, 0, -1}, -135.0f},
      {"arrow left", {KeyCode::LeftArrow}, false, false, {-1, 0, 0}, -90.0f},
      {"W with the arrows in use", {KeyCode::W}, false, false, {0, 0, 0}, 0.0f},
      {"W and D without turning", {KeyCode::W, KeyCode::D}, true, true, {0, 0, 1}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* mover = GameObject::Create(c.name)->AddComponent<AIManuelMovement>();
    mover->isActive = true;
    // Ten frames at speed 6 make 6 * 10 / 60 = 1 unit along each held axis. Diagonals are not
    // shortened, so W and D give a full unit on both.
    mover->speedMultiplier = 6.0f;
    mover->useWasd = c.useWasd;
    mover->rotationDisabled = c.rotationDisabled;
    for (KeyCode k : c.keys) engine().input().SetKey(k, true);
    Step(10);
    engine().input().Reset();
    Step();  // the turn to the last target
    const Vector3 moved = mover->transform().position();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(moved[axis], c.way[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(Yaw(mover->transform()), c.yaw, 1e-3f);
    // Removed before the next case, whose keys would otherwise drive this mover as well.
    GameObject::Destroy(&mover->gameObject());
  }
}

}  // namespace
