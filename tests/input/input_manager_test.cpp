/*
 * Drives the input hub with a simulated mouse and touch list and checks the exact sequence of
 * callbacks it raises. The helpers set the device state and step one engine frame. The hub then
 * calls its static events, and the listener turns the calls into lines of text that a test takes
 * and compares. The listener is a fixture member, so it is subscribed before SetUp creates the hub
 * and hears it from its first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "input/input_manager.h"
#include "platform/game_object.h"
#include "platform/math.h"

using namespace game;
using engine::GameObject;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

// The casts cut fractions off towards zero, so tests use whole pixel positions or scale a value up
// before printing it.
std::string Str(const Vector3& v) {
  return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + "," +
         std::to_string(static_cast<int>(v.z));
}

// Subscribes to every callback of the hub for its lifetime and writes down what it hears.
struct Listener {
  std::vector<std::string> heard;
  Listener() {
    InputManager::OnClickStart.Add<&Listener::Start>(this);
    InputManager::OnPointerMove.Add<&Listener::Move>(this);
    InputManager::OnJoystickMove.Add<&Listener::Stick>(this);
    InputManager::OnClickEnd.Add<&Listener::End>(this);
    InputManager::OnSwipe.Add<&Listener::Swipe>(this);
  }
  // The events are static and outlive the listener. Leaving a subscription behind would let a
  // later test call into a destroyed object.
  ~Listener() {
    InputManager::OnClickStart.Remove<&Listener::Start>(this);
    InputManager::OnPointerMove.Remove<&Listener::Move>(this);
    InputManager::OnJoystickMove.Remove<&Listener::Stick>(this);
    InputManager::OnClickEnd.Remove<&Listener::End>(this);
    InputManager::OnSwipe.Remove<&Listener::Swipe>(this);
  }
  void Start(Vector3 p) { heard.push_back("start " + Str(p)); }
  void Move(Vector3 delta, Vector3 p) { heard.push_back("move " + Str(delta) + " at " + Str(p)); }
  // Scaled by ten so that one decimal survives the integer cast in Str: (0.5, -0.3) is written as
  // "5,-3,0".
  void Stick(Vector2 d) { heard.push_back("stick " + Str({d.x * 10, d.y * 10, 0})); }
  void End(Vector3 p) { heard.push_back("end " + Str(p)); }
  void Swipe(Vector3 offset) { heard.push_back("swipe " + Str(offset)); }
  // Hands over what was heard and leaves the list empty, so the next comparison covers only the
  // frames after this call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(heard);
    return out;
  }
};

using Heard = std::vector<std::string>;

class InputManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    hub = GameObject::Create("Input")->AddComponent<InputManager>();
  }
  void Mouse(float x, float y, bool held) {
    engine().input().SetMousePosition({x, y});
    engine().input().SetMouseButton(0, held);
    Step();
  }
  void Finger(TouchPhase phase, Vector2 at, Vector2 delta = {0, 0}) {
    engine().input().SetTouches({Touch{0, at, delta, phase}});
    Step();
  }
  InputManager* hub = nullptr;
  Listener listener;
};

TEST_F(InputManagerTest, ClickWithoutMovementIsNoSwipe) {
  Mouse(40, 60, true);
  Mouse(40, 60, true);
  Mouse(40, 60, false);
  // The press frame reports both a start and a move, while the release frame reports the end
  // without a move.
  EXPECT_EQ(listener.Take(), (Heard{"start 40,60,0", "move 0,0,0 at 40,60,0", "move 0,0,0 at 40,60,0", "end 40,60,0"}));
  EXPECT_EQ(hub->pointerPosition, Vector3(0.0f)) << "reset on release";
  EXPECT_EQ(hub->startPos, Vector3(40, 60, 0)) << "kept after release";
}

TEST_F(InputManagerTest, SwipeNeedsMoreThanTheThreshold) {
  struct Case {
    float threshold, toX, toY;
    bool swipe;
  };
  // From (100, 100): 200 right and 50 up is a swipe; exactly the threshold is not.
  const Case cases[] = {{1.0f, 300, 150, true}, {5.0f, 103, 104, false}, {4.99f, 103, 104, true}};
  // The offset (3, 4) is exactly 5 long, so a threshold of 5 rejects it and 4.99 lets it through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    hub->swipeTreshold = c.threshold;
    Mouse(100, 100, true);
    Mouse(c.toX, c.toY, true);
    // Drops the start and move lines, so that only the release frame is compared below.
    listener.Take();
    Mouse(c.toX, c.toY, false);
    Heard expected{"end " + Str({c.toX, c.toY, 0})};
    if (c.swipe) expected.push_back("swipe " + Str({c.toX - 100, c.toY - 100, 0}));
    EXPECT_EQ(listener.Take(), expected);
  }
}

TEST_F(InputManagerTest, TouchDragReportsTheFingersOwnDelta) {
  Finger(TouchPhase::Began, {10, 20});
  EXPECT_EQ(listener.Take(), Heard{"start 10,20,0"}) << "a touch is held from its next phase on";
  Finger(TouchPhase::Moved, {15, 18}, {5, -2});
  Finger(TouchPhase::Stationary, {15, 18});
  Finger(TouchPhase::Ended, {15, 18});
  EXPECT_EQ(listener.Take(), (Heard{"move 5,-2,0 at 15,18,0", "move 0,0,0 at 15,18,0", "end 15,18,0", "swipe 5,-2,0"}));
}

TEST_F(InputManagerTest, CancelledTouchIsNeitherReleaseNorSwipe) {
  Finger(TouchPhase::Began, {10, 20});
  Finger(TouchPhase::Moved, {60, 20}, {50, 0});
  listener.Take();
  Finger(TouchPhase::Canceled, {60, 20});
  EXPECT_TRUE(listener.Take().empty());
  EXPECT_EQ(hub->pointerPosition, Vector3(60, 20, 0)) << "the last position stays";
}

TEST_F(InputManagerTest, OnlyTheFirstFingerCounts) {
  // The first entry is already resting, so it gives a move without a start. The second finger's
  // Began would have added "start 9,9,0".
  engine().input().SetTouches(
      {Touch{3, {1, 1}, {0, 0}, TouchPhase::Stationary}, Touch{4, {9, 9}, {0, 0}, TouchPhase::Began}});
  Step();
  EXPECT_EQ(listener.Take(), Heard{"move 0,0,0 at 1,1,0"});
}

TEST_F(InputManagerTest, JoystickIsReportedOnlyWhileThePointerIsHeld) {
  GameObject* stickObject = GameObject::Create("Stick");
  auto* stick = stickObject->AddComponent<engine::Joystick>();
  Mouse(0, 0, true);
  EXPECT_EQ(listener.Take(), (Heard{"start 0,0,0", "move 0,0,0 at 0,0,0"})) << "no joystick set: no report";

  hub->joystick = stick;
  stick->SetInput({0.5f, -0.3f});
  Mouse(0, 0, true);
  EXPECT_EQ(listener.Take(), (Heard{"move 0,0,0 at 0,0,0", "stick 5,-3,0"}));
  Mouse(0, 0, false);
  Step(2);
  EXPECT_EQ(listener.Take(), Heard{"end 0,0,0"}) << "not even a zero direction while up";
}

TEST_F(InputManagerTest, AHubStartedMidDragReportsTheWholePositionOnce) {
  // A new hub has no earlier pointer position but zero, so its first delta is the whole position
  // (30, 40) and the next one is zero.
  engine().input().SetMousePosition({30, 40});
  engine().input().SetMouseButton(0, true);
  Step();  // the button goes down before the hub exists
  GameObject::Destroy(&hub->gameObject());
  // Lets the destruction finish. A hub created while the old one is still registered would count
  // as the second and remove itself.
  Step();
  listener.Take();
  hub = GameObject::Create("Input2")->AddComponent<InputManager>();
  Step();
  EXPECT_EQ(listener.Take(), Heard{"move 30,40,0 at 30,40,0"});
  Step();
  EXPECT_EQ(listener.Take(), Heard{"move 0,0,0 at 30,40,0"});
}

TEST_F(InputManagerTest, ASecondHubRemovesItselfAndTheFirstServes) {
  // Held as a Ref because it tests false once the object is destroyed, where a raw pointer would
  // dangle.
  engine::Ref<GameObject> second = GameObject::Create("Input2");
  second->AddComponent<InputManager>();
  Mouse(5, 5, true);
  EXPECT_FALSE(second);
  EXPECT_EQ(InputManager::Instance.get(), hub);
  EXPECT_EQ(listener.Take(), (Heard{"start 5,5,0", "move 0,0,0 at 5,5,0"})) << "reported once, by the first hub";
}

}  // namespace
