/*
 * Checks where the main camera ends up after a frame when virtual cameras compete to steer it. The
 * fixture builds one camera with a brain, a shark as target and one gameplay virtual camera that
 * follows and looks at it. Each test changes virtual cameras, stages or the rig's animator, calls
 * Step so that the brain can act, and then reads the pose from the main camera's transform.
 * Changes made after a Step show up after the next one.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/state_driven_camera.h"
#include "platform/camera/virtual_camera.h"
#include "vector_near.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using testing_support::VectorNear;

class VirtualCameraTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<Camera>();
    cam->AddComponent<CameraBrain>();
    shark = &GameObject::Create("Shark")->transform();
    shark->SetPosition({10, 0, 20});
    gameplay = MakeVcam("Gameplay", 10);
    gameplay->followStage.followOffset = {0, 8.5f, -10};
  }
  // Both Follow and LookAt point at the shark, so the fixture's shark must exist before the first
  // call.
  VirtualCamera* MakeVcam(const std::string& name, int priority) {
    auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
    v->Priority = priority;
    v->Follow = shark;
    v->LookAt = shark;
    return v;
  }
  Camera* camera = nullptr;
  Transform* shark = nullptr;
  VirtualCamera* gameplay = nullptr;
};

TEST_F(VirtualCameraTest, MainCameraTakesTheLiveVirtualCamerasPose) {
  Step();
  // The shark stands at (10, 0, 20) and the offset is (0, 8.5, -10), which adds up to (10, 8.5,
  // 10).
  EXPECT_THAT(camera->transform().position(), VectorNear({10, 8.5f, 10}));
  EXPECT_THAT(camera->transform().forward(), VectorNear(math::Normalized(Vector3(0, -8.5f, 10))))
      << "looks at the shark";

  // The offset turns with the shark's heading: facing +x, the camera is behind it on -x.
  shark->SetEulerAngles({0, 90, 0});
  Step();
  EXPECT_THAT(camera->transform().position(), VectorNear({0, 8.5f, 20})) << "behind the turned shark";

  // A game component changes the follow offset; the camera follows next frame.
  gameplay->GetStage<FollowStage>()->followOffset = {0, 10.2f, -12};
  Step();
  // With the shark still facing +x, the 12 units behind it lie along x: 10 - 12 = -2, while z
  // stays at the shark's 20.
  EXPECT_THAT(camera->transform().position(), VectorNear({-2, 10.2f, 20}));
}

TEST_F(VirtualCameraTest, HighestPriorityWinsAndTheLatestEnabledBreaksTies) {
  VirtualCamera* endGame = MakeVcam("EndGameCam", 20);
  // Without the two stages the camera's own transform decides the pose, so the values set below
  // must reach the main camera unchanged.
  endGame->hasFollowStage = false;
  endGame->hasAimStage = false;
  endGame->transform().SetPosition({0, 50, 0});
  endGame->transform().SetEulerAngles({90, 0, 0});
  Step();
  EXPECT_EQ(endGame, VirtualCamera::Live());
  EXPECT_EQ(endGame, camera->GetComponent<CameraBrain>()->ActiveVirtualCamera());
  EXPECT_THAT(camera->transform().position(), VectorNear({0, 50, 0})) << "a camera without stages keeps its own pose";
  EXPECT_THAT(camera->transform().forward(), VectorNear({0, -1, 0}));

  endGame->gameObject().SetActive(false);
  Step();
  EXPECT_THAT(camera->transform().position(), VectorNear({10, 8.5f, 10})) << "back to the gameplay camera";

  VirtualCamera* twin = MakeVcam("Twin", 10);
  twin->followStage.followOffset = {0, 3, -3};
  Step();
  EXPECT_EQ(twin, VirtualCamera::Live());
  // The shark's (10, 0, 20) plus (0, 3, -3) gives (10, 3, 17), which tells the twin's pose from
  // the gameplay camera's.
  EXPECT_THAT(camera->transform().position(), VectorNear({10, 3, 17})) << "an equal priority enabled later wins";
}

TEST_F(VirtualCameraTest, TrackedObjectOffsetAimsAboveTheTarget) {
  // The camera sits 8.5 above the shark, so raising the aim point by the same 8.5 leaves no
  // vertical difference and the view runs straight along +z.
  gameplay->GetStage<AimStage>()->trackedObjectOffset = {0, 8.5f, 0};
  Step();
  EXPECT_THAT(camera->transform().forward(), VectorNear({0, 0, 1})) << "aiming level at a point 8.5 above the shark";
  EXPECT_EQ(nullptr, gameplay->GetStage<NoiseStage>()) << "no noise stage";
}

TEST_F(VirtualCameraTest, NoiseShakesTheViewAndAZeroGainStopsIt) {
  gameplay->hasNoiseStage = true;
  Step();
  // Serves as the unshaken reference for both angle checks, so a fresh noise stage must not turn
  // the view noticeably in this first frame.
  const Quaternion still = camera->transform().rotation();
  gameplay->GetStage<NoiseStage>()->amplitudeGain = 2.0f;
  Step(7);
  EXPECT_GT(math::Angle(still, camera->transform().rotation()), 0.1f);
  EXPECT_THAT(camera->transform().position(), VectorNear({10, 8.5f, 10})) << "the shake turns, it does not move";
  gameplay->noiseStage.amplitudeGain = 0.0f;
  Step();
  EXPECT_LT(math::Angle(still, camera->transform().rotation()), 1e-3f);
}

TEST_F(VirtualCameraTest, CameraWithoutBrainIsLeftAlone) {
  // The gameplay camera is still enabled here; with the brain off, nothing carries its pose over
  // to the main camera.
  camera->GetComponent<CameraBrain>()->SetEnabled(false);
  camera->transform().SetPosition({1, 2, 3});
  Step();
  EXPECT_THAT(camera->transform().position(), VectorNear({1, 2, 3}));
}

}  // namespace

namespace {

TEST_F(VirtualCameraTest, RigShowsTheCameraOfTheStateItsAnimatorPlays) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "CameraRig";
  AnimatorControllerLayer layer;
  layer.states = {{"DefaultCam"}, {"EndGameCam"}, {"FailCam"}};
  controller->layers = {layer};

  GameObject* rig = GameObject::Create("Rig");
  auto* animator = rig->AddComponent<Animator>();
  animator->runtimeAnimatorController = controller;
  // Has the gameplay camera's priority and is made later, so it would win the tie if both stayed
  // enabled. The first check therefore passes only if the rig switches it off.
  VirtualCamera* endGame = MakeVcam("EndGame", 10);
  endGame->followStage.followOffset = {0, 30, 0};
  auto* driven = rig->AddComponent<StateDrivenCamera>();
  driven->animatedTarget = animator;
  driven->instructions = {{"DefaultCam", gameplay}, {"EndGameCam", endGame}};

  Step();
  EXPECT_TRUE(gameplay->enabled());
  EXPECT_FALSE(endGame->enabled());
  EXPECT_THAT(camera->transform().position(), VectorNear({10, 8.5f, 10}));

  animator->Play("EndGameCam");
  Step();
  EXPECT_EQ(endGame, VirtualCamera::Live());
  EXPECT_THAT(camera->transform().position(), VectorNear({10, 30, 20}));

  animator->Play("FailCam");  // no camera listed: the shown one stays
  Step();
  EXPECT_EQ(endGame, VirtualCamera::Live());
}

}  // namespace
