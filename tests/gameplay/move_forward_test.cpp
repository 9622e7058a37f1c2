/*
 * Runs a MoveForward component frame by frame and checks the speed, displacement and animator
 * speed that come out. The fixture builds a fish that may move from the start; a test then sets
 * flags, calls SlowDown or Boost, or raises an event through EventManager, and steps the engine
 * before it measures movement. The step matters: a speed upgrade raised by an event shows in
 * moveSpeed only from the next frame. Durations are measured by counting frames, so they are
 * compared with a tolerance of one and a half frames.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/game_events.h"
#include "gameplay/move_forward.h"
#include "gameplay_fixture.h"
#include "platform/physics/rigidbody.h"

using namespace game;
using engine::Animator;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;
using testing_support::AddCharacterAnimator;

namespace {

class MoveForwardTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fish = GameObject::Create("Fish");
    animator = AddCharacterAnimator(*fish);
    fish->AddComponent<AnimationsHandler>();
    move = fish->AddComponent<MoveForward>();
    // canMove is false by default, and a fish left that way would cover no distance in the speed
    // tests.
    move->canMove = true;
  }
  // World units moved along z in one frame.
  float Frame() {
    const float z = fish->transform().position().z;
    Step();
    return fish->transform().position().z - z;
  }
  // Frames until moveSpeed leaves `speed`, at most `limit`.
  int FramesAt(float speed, int limit = 1000) {
    int frames = 0;
    while (frames < limit) {
      // The step comes before the check, so the frame that first shows another speed has already
      // run and is not counted. A caller that goes on to measure the next phase has to add that
      // frame back. If the speed never changes, the loop gives up and returns limit.
      Step();
      if (std::abs(move->moveSpeed - speed) > 1e-4f) break;
      ++frames;
    }
    return frames;
  }

  // Nothing here deletes these. After DestroyImmediate(fish) none of the three may be used again.
  GameObject* fish = nullptr;
  Animator* animator = nullptr;
  MoveForward* move = nullptr;
};

// With a base of 10, shift gives 40 in all three of its rows. Multiplying the current speed by 4
// instead would give 10 for a slowed fish and 60 for a boosted one.
TEST_F(MoveForwardTest, SpeedOfEachRuleAndTheShiftSpeedUpOverAll) {
  struct Case {
    const char* name;
    std::function<void(MoveForward&)> before;
    bool shift;
    float speed;
  };
  const Case cases[] = {
      {"normal", [](MoveForward&) {}, false, 10.0f},
      {"slowed down", [](MoveForward& m) { m.SlowDown(1.0f); }, false, 2.5f},
      {"boosted", [](MoveForward& m) { m.Boost(); }, false, 15.0f},
      {"boosted while slowed down",
       [](MoveForward& m) {
         m.SlowDown(1.0f);
         m.Boost();
       },
       false, 15.0f},
      {"shift", [](MoveForward&) {}, true, 40.0f},
      {"shift while slowed down", [](MoveForward& m) { m.SlowDown(1.0f); }, true, 40.0f},
      {"shift while boosted", [](MoveForward& m) { m.Boost(); }, true, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row left behind: a slow-down ends a running boost, and its zero
    // duration replaces any slow time still to run.
    move->SlowDown(0.0f);
    c.before(*move);
    engine().input().SetKey(KeyCode::LeftShift, c.shift);
    EXPECT_NEAR(Frame(), c.speed * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(move->moveSpeed, c.speed);
  }
}

TEST_F(MoveForwardTest, SlowDownEndsABoostAndLastsItsOwnTime) {
  move->Boost();
  Step();
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);
  move->SlowDown(2.0f);
  // There is no step between the call and this check, so ending the boost has to restore the
  // animator at once.
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
  EXPECT_EQ(move->boostDurationLeft(), 0.0f);
  const int slowFrames = FramesAt(2.5f);
  EXPECT_NEAR(slowFrames * kStep, 2.0f, 1.5f * kStep);
  EXPECT_FLOAT_EQ(move->moveSpeed, 10.0f);
}

TEST_F(MoveForwardTest, ALaterSlowDownReplacesWhatWasLeft) {
  move->SlowDown(1.0f);
  // The newer time wins even though it is shorter: 0.2 s remain, neither the longer 1 s nor the
  // sum of 1.2 s.
  move->SlowDown(0.2f);
  EXPECT_FLOAT_EQ(move->slowDownDurationLeft(), 0.2f);
  EXPECT_NEAR(FramesAt(2.5f) * kStep, 0.2f, 1.5f * kStep);
}

TEST_F(MoveForwardTest, BoostUnderASlowDownKeepsItsAnimationSpeedUntilTheSlowDownEnds) {
  // Both timers run side by side. The boost hides the slow-down for its 1 s at speed 15, then the
  // remaining 1 s of the slow-down shows at 2.5. The animator keeps 1.5 through both phases and
  // returns to 1 with the base speed.
  move->SlowDown(2.0f);
  move->Boost();
  EXPECT_NEAR(FramesAt(15.0f) * kStep, 1.0f, 1.5f * kStep);
  EXPECT_FLOAT_EQ(move->moveSpeed, 2.5f) << "the slow-down is still running";
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);
  // The first frame at 2.5 was the one that ended the previous FramesAt call, hence the extra 1.
  EXPECT_NEAR((FramesAt(2.5f) + 1) * kStep, 1.0f, 1.5f * kStep);
  EXPECT_FLOAT_EQ(move->moveSpeed, 10.0f);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
}

TEST_F(MoveForwardTest, OnlyThePlayerTakesSpeedIncreases) {
  struct Case {
    const char* name;
    bool isPlayer;
    std::function<void()> raise;
    float base;
  };
  // The upgrade adds 0.5 per event by default, so three of them give 10 + 3 * 0.5 = 11.5.
  const Case cases[] = {
      {"three speed upgrades", true,
       [] {
         for (int i = 0; i < 3; ++i) EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed);
       },
       11.5f},
      {"a size upgrade", true, [] { EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize); }, 10.0f},
      {"a speed upgrade on another object", false,
       [] { EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed); }, 10.0f},
      {"a speed increase", true, [] { EventManager::Get<IncreaseMovementSpeed>().Execute(2.0f); }, 12.0f},
      {"a speed increase on another object", false, [] { EventManager::Get<IncreaseMovementSpeed>().Execute(2.0f); },
       10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts both the base and moveSpeed back to 10, so that increases do not add up from row to
    // row.
    move->SetSpeed(10.0f);
    move->isPlayer = c.isPlayer;
    c.raise();
    EXPECT_FLOAT_EQ(move->InitialSpeed(), c.base);
    EXPECT_FLOAT_EQ(move->moveSpeed, 10.0f) << "takes effect from the next frame";
    Step();
    EXPECT_FLOAT_EQ(move->moveSpeed, c.base);
  }
}

TEST_F(MoveForwardTest, GameEventsStartAndStopTheMovement) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    bool moves;
  };
  const Case cases[] = {
      {"StartForwardMovement", [] { EventManager::Get<StartForwardMovement>().Execute(); }, true},
      {"StopForwardMovement", [] { EventManager::Get<StopForwardMovement>().Execute(); }, false},
      {"StartGame", [] { EventManager::Get<StartGame>().Execute(); }, true},
      {"PauseGame", [] { EventManager::Get<PauseGame>().Execute(); }, false},
      {"StartUserInput", [] { EventManager::Get<StartUserInput>().Execute(); }, true},
      {"StopUserInput", [] { EventManager::Get<StopUserInput>().Execute(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite state, so an event that changes nothing fails its row.
    move->canMove = !c.moves;
    c.raise();
    EXPECT_EQ(Frame() > 0.0f, c.moves);
  }
  // A disabled component hears nothing.
  move->canMove = false;
  move->SetEnabled(false);
  EventManager::Get<StartGame>().Execute();
  EXPECT_FALSE(move->canMove);
}

TEST_F(MoveForwardTest, ObjectOutsideTheGameIgnoresEventsUpgradesAndShift) {
  // Set up before it wakes, as a scene file does.
  GameObject* boat = GameObject::Create("Boat");
  boat->SetActive(false);
  boat->AddComponent<AnimationsHandler>();
  auto* own = boat->AddComponent<MoveForward>();
  own->notAffectedByShift = true;
  own->isPlayer = true;
  own->canMove = true;
  boat->SetActive(true);
  Step();
  EventManager::Get<PauseGame>().Execute();
  EventManager::Get<StopUserInput>().Execute();
  // The boat is marked as the player, yet its base must stay 10: notAffectedByShift outranks
  // isPlayer.
  EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed);
  engine().input().SetKey(KeyCode::LeftShift, true);
  const float z = boat->transform().position().z;
  Step();
  EXPECT_TRUE(own->canMove);
  EXPECT_FLOAT_EQ(own->InitialSpeed(), 10.0f);
  EXPECT_NEAR(boat->transform().position().z - z, 10.0f * kStep, 1e-4f);
  // Shows that the events were really delivered; otherwise the boat would pass simply because
  // nobody heard them.
  EXPECT_FALSE(move->canMove) << "the ordinary object did stop";
}

TEST_F(MoveForwardTest, PressOnlyMoverStandsStillWhileTheBoostRunsOut) {
  move->moveOnlyWhilePressed = true;
  move->Boost();
  EXPECT_EQ(Frame(), 0.0f);
  // Together with the frame above, these have to cover the whole 1 s boost. The timer runs
  // although the fish stands still.
  Step(60);
  EXPECT_EQ(move->boostDurationLeft(), 0.0f);
  EXPECT_FLOAT_EQ(animator->speed, 1.0f);
  engine().input().SetMouseButton(0, true);
  EXPECT_NEAR(Frame(), 10.0f * kStep, 1e-4f);
}

TEST_F(MoveForwardTest, MovementModes) {
  struct Case {
    const char* name;
    bool localMove, toForward, withBody;
    Vector3 step;  // world displacement in one frame at 10 units per second
  };
  // The fish faces +x under a parent that faces -x.
  const Case cases[] = {
      {"world z whatever the rotation", false, false, false, {0, 0, 10}},
      {"along the parent's z", true, false, false, {-10, 0, 0}},
      {"local move wins over forward", true, true, false, {-10, 0, 0}},
      {"own forward without a body", false, true, false, {10, 0, 0}},
  };
  GameObject* parent = GameObject::Create("School");
  // A yaw of 90 turns +z to +x, so -90 points the parent's z along world -x.
  parent->transform().SetEulerAngles({0, -90, 0});
  fish->transform().SetParent(&parent->transform());
  // Set after SetParent, as a world rotation, so the parent's yaw is not added. Parent and fish
  // then face opposite ways, and mixing up two modes shows as a wrong axis or sign.
  fish->transform().SetEulerAngles({0, 90, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    move->localMove = c.localMove;
    move->moveToTransformForward = c.toForward;
    const Vector3 before = fish->transform().position();
    Step();
    const Vector3 moved = fish->transform().position() - before;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved[i], c.step[i] * kStep, 1e-3f) << "axis " << i;
  }
}

TEST_F(MoveForwardTest, BodyModeSetsTheVelocityAndPauseLeavesIt) {
  GameObject* same = GameObject::Create("Shark");
  same->AddComponent<AnimationsHandler>();
  same->AddComponent<engine::Rigidbody>()->useGravity = false;
  auto* shark = same->AddComponent<MoveForward>();
  shark->moveToTransformForward = true;
  shark->canMove = true;
  same->transform().SetEulerAngles({0, 90, 0});
  Step();
  auto* sharkBody = same->GetComponent<engine::Rigidbody>();
  EXPECT_NEAR(sharkBody->velocity.x, 10.0f, 1e-4f);
  EXPECT_NEAR(sharkBody->velocity.z, 0.0f, 1e-4f);
  // Pausing only stops the component from driving the body. It does not brake, so the last
  // velocity of 10 along x remains.
  EventManager::Get<PauseGame>().Execute();
  Step(3);
  EXPECT_NEAR(sharkBody->velocity.x, 10.0f, 1e-4f);
}

TEST_F(MoveForwardTest, FlagChangedWhileEnabledStillUnsubscribes) {
  const size_t listening = EventManager::Get<StartGame>().ListenerCount();
  // An object with this flag set ignores the game events, but the fish subscribed while it was
  // false. Unsubscribing must therefore not depend on the flag's present value.
  move->notAffectedByShift = true;
  engine::Object::DestroyImmediate(fish);
  // A handler left behind would reach the destroyed component here.
  EventManager::Get<StartGame>().Execute();
  EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed);
  EXPECT_EQ(EventManager::Get<StartGame>().ListenerCount(), listening - 1);
}

TEST_F(MoveForwardTest, MissingAnimationFrontIsReportedOnce) {
  GameObject* human = GameObject::Create("Human");
  auto* swim = human->AddComponent<MoveForward>();
  swim->canMove = true;
  Step(3);
  // Boost also affects animation, so it is called after the frames to check that it adds no second
  // report.
  swim->Boost();
  EXPECT_EQ(log.Count("MoveForward: no AnimationsHandler on Human"), 1);
  EXPECT_GT(human->transform().position().z, 0.0f);
}

}  // namespace
