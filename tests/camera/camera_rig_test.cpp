/*
 * Checks the camera rig's parts on small scenes built in code: the switcher that plays animator
 * states, the trigger volume that calls it, and the components that place or move a camera. Each
 * test sets fields, steps the engine at sixty frames a second and compares offsets, angles or
 * state names with worked-out values. Some presets and instances are static and outlive their
 * objects, so the fixtures and the loops over cases reset them. Glides last half a second, hence
 * the waits of 31 frames, one more than they need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "camera/cam_switch_trigger.h"
#include "camera/camera_controller.h"
#include "camera/instant_follow_pos.h"
#include "camera/main_camera_angle.h"
#include "camera/mid_cam_angle.h"
#include "camera/my_cam_switcher.h"
#include "camera/toggle_camera_angle.h"
#include "engine_fixture.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "vector_near.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

using testing_support::VectorNear;

// The rig's animator: one state per camera state, DefaultCam first.
std::shared_ptr<engine::AnimatorController> RigController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "CameraRig";
  engine::AnimatorControllerLayer layer;
  // The names have to match those of the CamStates values, because the switcher finds the state to
  // play by name.
  for (const char* name : {"DefaultCam", "EndGameCam", "EndGameCamMovedBack", "EndGameMidCam", "FailCam"})
    layer.states.push_back({name, 1.0f, 1.0f, true});
  c->layers = {layer};
  return c;
}

class CameraSwitchTest : public testing_support::EngineTest {
 protected:
  // The object is active from the start, yet the switcher has its animator only after the first
  // step, so callers step once before they switch.
  MyCamSwitcher* Switcher(const std::string& name = "Rig") {
    GameObject* rig = GameObject::Create(name);
    rig->AddComponent<engine::Animator>()->runtimeAnimatorController = RigController();
    return rig->AddComponent<MyCamSwitcher>();
  }
  // A trigger volume at the origin and a swimmer with a rigid body outside it.
  GameObject* Swimmer(const std::string& tag, MyCamSwitcher::CamStates state) {
    // The swimmer starts ten units away, so entering is a real change from outside to inside. Its
    // body is kinematic and without gravity, so it moves only when a test sets its position.
    GameObject* volume = GameObject::Create("Volume");
    volume->AddComponent<engine::BoxCollider>()->isTrigger = true;
    volume->AddComponent<CamSwitchTrigger>()->camStates = state;
    GameObject* swimmer = GameObject::Create("Swimmer");
    swimmer->SetTag(tag);
    swimmer->transform().SetPosition({0, 0, 10});
    swimmer->AddComponent<engine::SphereCollider>();
    auto* body = swimmer->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return swimmer;
  }
  void SwimIn(GameObject& swimmer) {
    swimmer.transform().SetPosition({0, 0, 0});
    // Two frames last 33 ms, longer than a physics step of 0.02 s, so at least one physics step
    // sees the new position.
    Step(2);
  }
};

TEST_F(CameraSwitchTest, PlaysTheStateNamedLikeTheCameraStateFromItsFirstFrameOn) {
  MyCamSwitcher* switcher = Switcher();
  engine::Animator* animator = switcher->gameObject().GetComponent<engine::Animator>();
  // Asked before the first step, the switcher has no animator yet: it logs a line and drops the
  // request, and the rig still stands in DefaultCam afterwards.
  switcher->SwitchToCam(MyCamSwitcher::CamStates::FailCam);
  // The backslash keeps two question marks and an exclamation mark from being read as a trigraph;
  // the text compared has none.
  EXPECT_EQ(log.Count("Animator null -- But how ?\?!!"), 1);
  Step();
  EXPECT_EQ(animator->currentStateName(), "DefaultCam");
  switcher->SwitchToCam(MyCamSwitcher::CamStates::EndGameMidCam);
  Step();
  EXPECT_EQ(animator->currentStateName(), "EndGameMidCam");
  // A value outside the enum must leave the current state playing and be logged with its number.
  switcher->SwitchToCam(static_cast<MyCamSwitcher::CamStates>(9));
  Step();
  EXPECT_EQ(animator->currentStateName(), "EndGameMidCam");
  EXPECT_EQ(log.Count("MyCamSwitcher: camera state 9 names no state on Rig"), 1);
}

TEST_F(CameraSwitchTest, ASecondSwitcherRemovesItsOwnObject) {
  MyCamSwitcher* first = Switcher();
  // The reference turns false once its object is destroyed, so it can be tested after the step,
  // where a plain pointer would dangle.
  const engine::Ref<GameObject> second = &Switcher("Other")->gameObject();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(MyCamSwitcher::Instance.get(), first);
}

TEST_F(CameraSwitchTest, OnlyThePlayerSwimmingInSwitchesAndWithoutASwitcherNothingDoes) {
  struct Case {
    const char* tag;
    bool withSwitcher;
    const char* state;  // the rig's state afterwards; empty without a rig
    int logged;         // lines saying there is no switcher
  };
  const Case cases[] = {
      {"Player", true, "EndGameCamMovedBack", 0}, {"AI", true, "DefaultCam", 0}, {"Player", false, "", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.withSwitcher ? " with a switcher" : " alone"));
    engine::Engine::Shutdown();
    SetUp();
    MyCamSwitcher* switcher = c.withSwitcher ? Switcher() : nullptr;
    GameObject* swimmer = Swimmer(c.tag, MyCamSwitcher::CamStates::EndGameCamMovedBack);
    // Lets the switcher pick up its animator before the swimmer arrives.
    Step();
    SwimIn(*swimmer);
    // Leaving and entering again gives the trigger a second chance to report the missing switcher;
    // the expected count stays at one.
    swimmer->transform().SetPosition({0, 0, 10});
    Step(2);
    SwimIn(*swimmer);
    if (switcher) {
      EXPECT_EQ(switcher->CamAnimator()->currentStateName(), c.state);
    }
    EXPECT_EQ(log.Count("CamSwitchTrigger: no MyCamSwitcher in the level to switch to EndGameCamMovedBack from Volume"),
              c.logged);
  }
}

class CameraViewsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The presets belong to the class; each test starts from the shipped ones.
    MainCameraAngle::offset = {3, 13, -15};
    MainCameraAngle::angle = {24, -10, 0};
    MidCamAngle::offset = {0, 0, 0};
    MidCamAngle::angle = {0, 0, 0};
  }
  // Puts the component on a camera that already has its angles and a follow offset of 0, 5, -5,
  // and only then activates it, so what it reads or overwrites on waking is known. `camera` then
  // points at the newest camera, which is the one Offset() reads.
  template <class T>
  T* OnCamera(const std::string& name = "Cam", const Vector3& euler = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    go->transform().SetEulerAngles(euler);
    camera = go->AddComponent<engine::VirtualCamera>();
    camera->followStage.followOffset = {0, 5, -5};
    T* added = go->AddComponent<T>();
    go->SetActive(true);
    return added;
  }
  Vector3 Offset() const { return camera->followStage.followOffset; }
  engine::VirtualCamera* camera = nullptr;
};

TEST_F(CameraViewsTest, TheMainCameraTakesThePresetsAndRisesWholeStepsUpToItsCap) {
  struct Case {
    const char* name;
    int32_t stack;
    float risePerItem;
    int32_t y;  // the offset y afterwards
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rise is (stack - 15) * risePerItem on top of 13, cut to a whole number and capped at 19. A
  // stack of 18 gives 13 + 1.5 = 14.5, so 14; 27 gives 13 + 6 = 19, just the cap. A huge drop
  // stops at the lowest int instead of overflowing, and NaN leaves the height as it was.
  const Case cases[] = {
      {"AtTheStartCount", 15, 0.5f, 13},
      {"HalfAStep", 16, 0.5f, 13},
      {"OneStep", 18, 0.5f, 14},
      {"AtTheCap", 27, 0.5f, 19},
      {"FarAbove", 100, 0.5f, 19},
      {"HugeRise", 100, 1e30f, 19},
      {"HugeDrop", 100, -1e30f, std::numeric_limits<int32_t>::min()},
      {"NotANumber", 100, nan, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Shutdown();
    // Also puts the static presets back; otherwise each case would start from the height the one
    // before it left.
    SetUp();
    MainCameraAngle* main = OnCamera<MainCameraAngle>();
    EXPECT_THAT(Offset(), VectorNear({3, 13, -15}));
    // Angles are read back within 0 to 360, so the preset's -10 appears as 350.
    EXPECT_THAT(camera->transform().eulerAngles(), VectorNear({24, 350, 0}));
    EXPECT_EQ(MainCameraAngle::instance.get(), main);
    main->riseAmountForEachBall = c.risePerItem;
    main->ChangeYForTopStack(c.stack);
    EXPECT_EQ(MainCameraAngle::offset.y, c.y);
    // A stack of 16 starts a glide although the cut height is still 13: the count decides, not the
    // difference in height.
    EXPECT_EQ(main->RiseTween().IsActive(), c.stack > 15 && !std::isnan(c.risePerItem));
    Step(31);
    // The tolerance grows with the value, 0.013 at 13, as a float near the lowest int cannot hold
    // single units. The cast comes before abs because the lowest int has no positive counterpart.
    EXPECT_NEAR(Offset().y, static_cast<float>(c.y), 1e-3f * std::abs(static_cast<float>(c.y)));
    EXPECT_EQ(log.Count("is not a number (riseAmountForEachBall NaN); the camera stays"), std::isnan(c.risePerItem));
  }
}

TEST_F(CameraViewsTest, TheMainCameraGoesBackToTheHeightBeforeItsRiseOnlyAfterOne) {
  MainCameraAngle* main = OnCamera<MainCameraAngle>();
  // With no rise before it, there is no height to go back to and no glide may start.
  main->ResetCameraToBeforeRising();
  EXPECT_FALSE(main->RiseTween().IsActive());
  main->ChangeYForTopStack(25);
  EXPECT_EQ(main->cameraYBeforeRising, 13);
  Step(12);
  const float stopped = Offset().y;
  main->ResetCameraToBeforeRising();  // the running glide ends where it stands
  Step(15);
  // Halfway through, OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the way: a glide stopped at 15
  // would be back down to 13.5.
  EXPECT_NEAR(Offset().y, stopped + (13.0f - stopped) * (1.0f - (1.0f - 0.5f) * (1.0f - 0.5f)), 1e-3f)
      << "the default ease (OutQuad) from where the first glide stopped";
  Step(16);
  EXPECT_NEAR(Offset().y, 13.0f, 1e-4f);
  EXPECT_EQ(MainCameraAngle::offset.y, 13);
}

TEST_F(CameraViewsTest, ThePresetsOutliveTheCameraThatChangedThem) {
  MidCamAngle* mid = OnCamera<MidCamAngle>("Mid");
  // The zero preset has replaced the 0, 5, -5 that OnCamera gave the camera.
  EXPECT_THAT(Offset(), VectorNear({0, 0, 0}));
  mid->FPSEndGameState();
  EXPECT_THAT(Offset(), VectorNear({6, 10, 0}));
  EXPECT_THAT(camera->aimStage.trackedObjectOffset, VectorNear({0, 6.5f, 0}));
  mid->NonFPSEndGameState();
  EXPECT_THAT(camera->transform().eulerAngles(), VectorNear({30, 306, 0}));
  engine::Object::Destroy(&mid->gameObject());
  Step();
  OnCamera<MidCamAngle>("NextLevelMid");
  // The new camera began with 0, 5, -5, so this offset can only come from the static preset that
  // the destroyed one changed.
  EXPECT_THAT(Offset(), VectorNear({6, 10, 0}));
}

TEST_F(CameraViewsTest, TheToggleEndsOnTheTestViewAfterThreeCalls) {
  auto* toggle = OnCamera<ToggleCameraAngle>("Cam", {10, 0, 0});
  toggle->testOffset = {1, 2, 3};
  toggle->testRotation = {45, 90, 0};
  // The first call shows the test view, the second brings back the view the camera woke with, the
  // third shows the test view again.
  toggle->ChangeCameraAngle();
  EXPECT_THAT(Offset(), VectorNear({1, 2, 3}));
  toggle->ChangeCameraAngle();
  EXPECT_THAT(Offset(), VectorNear({0, 5, -5}));
  EXPECT_THAT(camera->transform().eulerAngles(), VectorNear({10, 0, 0}));
  toggle->ChangeCameraAngle();
  EXPECT_THAT(Offset(), VectorNear({1, 2, 3}));
  EXPECT_THAT(camera->transform().eulerAngles(), VectorNear({45, 90, 0}));
  EXPECT_TRUE(toggle->toggle);
}

TEST_F(CameraViewsTest, AFollowCameraFastEnoughSnapsToItsTargetInOneFrame) {
  GameObject* target = GameObject::Create("Target");
  target->transform().SetPosition({10, 0, 0});
  auto* follow = GameObject::Create("FollowCam")->AddComponent<CameraController>();
  follow->followTarget = &target->transform();
  follow->offset = {0, 5, -5};
  follow->followSpeed = 6.0f;  // a tenth of the way per frame
  Step();
  // A speed of 6 over a sixtieth of a second is 0.1 of the way from the origin to the target plus
  // offset, 10, 5, -5.
  EXPECT_THAT(follow->transform().position(), VectorNear({1, 0.5f, -0.5f}));
  follow->followSpeed = 120.0f;
  Step();
  // The share would be 120 / 60 = 2 and is held at 1; without that limit the camera would
  // overshoot to x = 19.
  EXPECT_THAT(follow->transform().position(), VectorNear({10, 5, -5}));
  follow->SetCanFollow(false);
  target->transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_THAT(follow->transform().position(), VectorNear({10, 5, -5}));
  // Teleporting works at once, without a step, and even while following is switched off.
  follow->TeleportCameraToFollowTarget();
  EXPECT_THAT(follow->transform().position(), VectorNear({0, 5, -5}));
}

TEST_F(CameraViewsTest, AFollowerThatDoesNotFollowStillGlidesItsOffsetDown) {
  GameObject* target = GameObject::Create("Target");
  GameObject* go = GameObject::Create("Follower");
  go->transform().SetPosition({0, 4, -2});
  auto* follower = go->AddComponent<InstantFollowPos>();
  follower->target = &target->transform();
  follower->autoSetOffset = true;
  Step();
  // The target stands at the origin, so the offset taken on the first step equals the follower's
  // own position.
  EXPECT_THAT(follower->offset, VectorNear({0, 4, -2}));
  follower->ChangeOffsetToSlideCharactersDownward();
  Step(1);  // one physics step of 0.02 s: a fifth of the way
  EXPECT_NEAR(follower->offset.y, 4.0f * 0.8f, 1e-4f);
  // The offset shrinks while `follow` is off, but the object itself must not move.
  EXPECT_THAT(go->transform().position(), VectorNear({0, 4, -2}));
  follower->follow = true;
  // A second holds about fifty physics steps, and 0.8 to the fiftieth power leaves almost nothing
  // of the height.
  Step(60);
  EXPECT_NEAR(follower->offset.y, 0.0f, 1e-3f);
  EXPECT_THAT(go->transform().position(), VectorNear(follower->offset));
}

}  // namespace
