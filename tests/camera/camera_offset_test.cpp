/*
 * Drives two camera components through the event bus and a stepped engine, and reads the results
 * off a virtual camera. A ChangeCameraSettings event carries a scale and starts a half-second
 * glide of the follow offset, while a CameraShake event raises the noise gain for 0.2 s. Frames
 * are a sixtieth of a second, so step counts stand for times: 15 steps are half a glide, 12 a
 * whole shake. Failing set-ups must leave the camera alone and log their reason once.
 */
#include <gtest/gtest.h>

#include "camera/camera_settings_changer.h"
#include "camera/virtual_camera_shake.h"
#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "vector_near.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

using testing_support::VectorNear;

class CameraSettingsChangerTest : public testing_support::EngineTest {
 protected:
  // The object stays inactive until the camera has its offset, because the changer takes its base
  // offset from the camera when it is switched on.
  void Make(bool followStage = true) {
    GameObject* go = GameObject::Create("GameplayCam");
    go->SetActive(false);
    camera = go->AddComponent<engine::VirtualCamera>();
    camera->hasFollowStage = followStage;
    camera->followStage.followOffset = {0.0f, 8.5f, -10.0f};
    changer = go->AddComponent<CameraSettingsChanger>();
    changer->cameraOffset = {1, 1, 1};  // replaced by the camera's own on creation
    go->SetActive(true);
  }
  void Grow(float scale) { EventManager::Get<ChangeCameraSettings>().Execute(scale); }
  Vector3 Offset() const { return camera->followStage.followOffset; }

  engine::VirtualCamera* camera = nullptr;
  CameraSettingsChanger* changer = nullptr;
};

TEST_F(CameraSettingsChangerTest, GlidesToTheOffsetOfTheDampedScaleInHalfASecond) {
  struct Case {
    float scale;
    Vector3 offset;
  };
  // The rows fit a factor of 1 + (scale - 25) / 100 on the base offset: 45 gives 1.2, so 8.5
  // becomes 10.2 and -10 becomes -12, while 5 gives 0.8.
  const Case cases[] = {{25, {0, 8.5f, -10}}, {45, {0, 10.2f, -12}}, {65, {0, 11.9f, -14}}, {5, {0, 6.8f, -8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // The fixture is restarted by hand, as the test framework sets it up once per test and not
    // once per row.
    engine::Engine::Shutdown();
    SetUp();
    Make();
    EXPECT_THAT(changer->cameraOffset, VectorNear({0, 8.5f, -10}));
    Grow(c.scale);
    Step(15);
    // Half the time gives the exact midpoint, so the glide is linear.
    EXPECT_THAT(Offset(), VectorNear((Vector3{0, 8.5f, -10} + c.offset) * 0.5f));
    Step(15);
    EXPECT_THAT(Offset(), VectorNear(c.offset));
    EXPECT_FALSE(changer->ChangeTween().IsActive());
  }
}

TEST_F(CameraSettingsChangerTest, ASecondGlideStopsTheFirstWhereItStandsAndEndsOnItsOwnTarget) {
  Make();
  Grow(45);
  Step(12);  // 0.2 s of the first glide
  const Vector3 stopped = Offset();
  EXPECT_THAT(stopped, VectorNear({0, 8.5f + 0.4f * 1.7f, -10.0f - 0.4f * 2.0f}));
  Grow(65);
  Step(15);
  // The second glide starts from where the first stood, but its target is still 1.4 times the base
  // offset, not 1.4 times the stopped one.
  EXPECT_THAT(Offset(), VectorNear((stopped + Vector3{0, 11.9f, -14}) * 0.5f));
  Step(15);
  EXPECT_THAT(Offset(), VectorNear({0, 11.9f, -14}));
  Step(30);
  EXPECT_THAT(Offset(), VectorNear({0, 11.9f, -14}));
  EXPECT_EQ(log.Count("Camera offset change started"), 2);
}

// Two causes are tried, a zero starting scale and a camera without a follow stage; each gets two
// events and may log one line.
TEST_F(CameraSettingsChangerTest, ASetUpThatGivesNoOffsetChangesNothingAndSaysSoOnce) {
  Make();
  changer->initSharkScale = 0.0f;
  Grow(45);
  Grow(65);
  Step(40);
  EXPECT_THAT(Offset(), VectorNear({0, 8.5f, -10}));
  EXPECT_EQ(log.Count("initSharkScale is 0 on GameplayCam; the camera offset stays as it is"), 1);

  engine::Engine::Shutdown();
  SetUp();
  Make(false);
  Grow(45);
  Grow(45);
  Step(40);
  EXPECT_EQ(log.Count("GameplayCam has no follow stage"), 1);
}

class VirtualCameraShakeTest : public testing_support::EngineTest {
 protected:
  engine::VirtualCamera* Camera(const std::string& name, bool noise = true) {
    auto* camera = GameObject::Create(name)->AddComponent<engine::VirtualCamera>();
    camera->hasNoiseStage = noise;
    return camera;
  }
  // The camera list is filled while the object is inactive, so it is complete when the component
  // wakes.
  VirtualCameraShake* Shake(std::vector<engine::VirtualCamera*> cameras) {
    GameObject* go = GameObject::Create("Shake");
    go->SetActive(false);
    auto* shake = go->AddComponent<VirtualCameraShake>();
    for (engine::VirtualCamera* c : cameras) shake->_virtualCameras.emplace_back(c);
    go->SetActive(true);
    return shake;
  }
  void Raise() { EventManager::Get<CameraShake>().Execute(); }
};

TEST_F(VirtualCameraShakeTest, IntensityGrowsDuringPlayOnly) {
  VirtualCameraShake* shake = Shake({Camera("Cam")});
  Step(60);
  EXPECT_EQ(shake->intensity, 1.0f);
  EventManager::Get<StartGame>().Execute();
  Step(60 * 60);
  // Sixty seconds of play add 3 to the starting 1, which is 0.05 a second.
  EXPECT_NEAR(shake->intensity, 4.0f, 1e-3f);
  EventManager::Get<PauseGame>().Execute();
  Step(60);
  EXPECT_NEAR(shake->intensity, 4.0f, 1e-3f);
}

TEST_F(VirtualCameraShakeTest, AShakeSetsTheGainForItsTimeAndASecondOneRestartsIt) {
  engine::VirtualCamera* cam = Camera("Cam");
  VirtualCameraShake* shake = Shake({cam});
  shake->intensity = 2.5f;
  Raise();
  EXPECT_EQ(cam->noiseStage.amplitudeGain, 2.5f);
  Step(6);  // 0.1 s
  shake->intensity = 3.0f;
  Raise();
  EXPECT_EQ(cam->noiseStage.amplitudeGain, 3.0f);
  EXPECT_EQ(shake->shakeTimer, 0.2f);
  // By now 17 frames have passed since the first shake, more than its 12, so the gain holds only
  // because the second restarted the timer. Two more frames make 13 since the second and end it.
  Step(11);
  EXPECT_EQ(cam->noiseStage.amplitudeGain, 3.0f);
  Step(2);
  EXPECT_EQ(cam->noiseStage.amplitudeGain, 0.0f);
}

TEST_F(VirtualCameraShakeTest, TheCameraThatStartedShakingIsStilledWhenTheIndexMovesOn) {
  engine::VirtualCamera* first = Camera("First");
  engine::VirtualCamera* second = Camera("Second");
  VirtualCameraShake* shake = Shake({first, second});
  Raise();
  shake->ChangeActiveCameraIndex(1);
  // One frame more than the shake lasts. The first camera would keep its gain if the end of the
  // shake stilled the camera at the current index instead.
  Step(13);
  EXPECT_EQ(first->noiseStage.amplitudeGain, 0.0f);
  EXPECT_EQ(second->noiseStage.amplitudeGain, 0.0f);
}

TEST_F(VirtualCameraShakeTest, ACameraThatCannotShakeLeavesAllStillAndIsReportedOnce) {
  engine::VirtualCamera* still = Camera("Still", false);
  VirtualCameraShake* shake = Shake({still});
  struct Case {
    int32_t index;
    const char* logged;
  };
  // The last row looks for the line about index 2 again: its count must still be one after the
  // raises that follow -1.
  const Case cases[] = {{0, "VirtualCameraShake: Still has no noise stage to shake"},
                        {2, "VirtualCameraShake: no virtual camera at index 2 of 1 on Shake; nothing shakes"},
                        {-1, "VirtualCameraShake: no virtual camera at index 2 of 1 on Shake; nothing shakes"}};
  for (const Case& c : cases) {
    shake->ChangeActiveCameraIndex(c.index);
    Raise();
    Raise();
    Step(20);
    EXPECT_EQ(shake->shakeTimer, 0.0f) << c.index;
    EXPECT_EQ(log.Count(c.logged), 1) << c.index;
  }
  engine::Object::Destroy(&still->gameObject());
  // Destroy takes effect with the step, after which the list holds a reference to a camera that is
  // gone.
  Step();
  shake->ChangeActiveCameraIndex(0);
  Raise();
  EXPECT_EQ(log.Count("the virtual camera at index 0 of Shake has gone; nothing shakes"), 1);
}

TEST_F(VirtualCameraShakeTest, ASecondShakeRemovesItsOwnObject) {
  engine::VirtualCamera* cam = Camera("Cam");
  VirtualCameraShake* first = Shake({cam});
  VirtualCameraShake* second = Shake({cam});
  const engine::Ref<GameObject> secondObject = &second->gameObject();
  EXPECT_EQ(VirtualCameraShake::Instance.get(), first);
  Step();
  EXPECT_FALSE(secondObject);
  first->intensity = 2.0f;
  Raise();
  // The second component would have brought its own starting intensity of 1, so a gain of 2 shows
  // that the first one answered.
  EXPECT_EQ(cam->noiseStage.amplitudeGain, 2.0f);
}

}  // namespace
