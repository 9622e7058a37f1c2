/*
 * Loads small scenes from JSON text with engine::LoadSceneText and checks what the camera
 * components hold and do afterwards. The first test leaves the fields out and compares a dump of
 * seven components with literal JSON. The second fills fields in, sends operations to the loaded
 * objects by name and reads the effect back from the VirtualCamera. Both reach objects through
 * result.roots by index, so the order of objects in the JSON text must match the indexes used
 * below it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "camera/cam_switch_trigger.h"
#include "camera/camera_controller.h"
#include "camera/camera_settings_changer.h"
#include "camera/instant_follow_pos.h"
#include "camera/main_camera_angle.h"
#include "camera/toggle_camera_angle.h"
#include "camera/virtual_camera_shake.h"
#include "engine_fixture.h"
#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/serialization/scene_file.h"

using namespace game;
using engine::GameObject;

namespace {

class CameraSceneTest : public testing_support::EngineTest {};

// Designers see every tuning field, in declaration order, with its default.
TEST_F(CameraSceneTest, DefaultsOfEveryCameraComponentInDeclarationOrder) {
  // MidCamAngle and MyCamSwitcher are loaded here but not dumped below, so a change to their
  // defaults does not fail this test.
  const auto result = engine::LoadSceneText(R"({ "objects": [ { "name": "Cam", "components": [
      { "type": "VirtualCamera" }, { "type": "CameraSettingsChanger" }, { "type": "VirtualCameraShake" },
      { "type": "CamSwitchTrigger" }, { "type": "MainCameraAngle" }, { "type": "ToggleCameraAngle" },
      { "type": "CameraController" }, { "type": "InstantFollowPos" }, { "type": "MidCamAngle" },
      { "type": "MyCamSwitcher" } ] } ] })",
                                            "defaults.json");
  // Must be an ASSERT: the next line dereferences roots[0], which a failed load need not provide.
  ASSERT_TRUE(result.ok) << result.error;
  const GameObject& cam = *result.roots[0];
  const auto dump = [&](const engine::Component* c) { return engine::DumpFields(*c); };
  // ordered_json keeps keys as written and compares them in that order, so two swapped fields fail
  // even when their values agree. Plain json would sort the keys and hide it.
  const auto json = [](const char* text) { return nlohmann::ordered_json::parse(text); };
  EXPECT_EQ(dump(cam.GetComponent<CameraSettingsChanger>()),
            json(R"({"scaleUpMultiplier":0.25,"cameraOffset":[0.0,0.0,-10.0],"initSharkScale":25.0})"))
      << "the base offset is the camera's own";
  EXPECT_EQ(dump(cam.GetComponent<VirtualCameraShake>()),
            json(R"({"_virtualCameras":[],"shakeTimer":0.0,"intensity":1.0,"time":0.2,)"
                 R"("intensityIncreaseMultiplier":0.05,"currentActiveCameraIndex":0,"canIncreaseIntensity":false})"));
  // An enum field is dumped by its name, not by its number.
  EXPECT_EQ(dump(cam.GetComponent<CamSwitchTrigger>()), json(R"({"camStates":"DefaultCam"})"));
  EXPECT_EQ(dump(cam.GetComponent<MainCameraAngle>()),
            json(R"({"riseStartStackCount":15,"riseAmountForEachBall":0.5,"maxCameraY":19,"cameraYBeforeRising":0})"));
  EXPECT_EQ(dump(cam.GetComponent<ToggleCameraAngle>()),
            json(R"({"testOffset":[0.0,0.0,0.0],"testRotation":[0.0,0.0,0.0],"toggle":false})"));
  // An unset reference is dumped as null and an empty list as [].
  EXPECT_EQ(dump(cam.GetComponent<CameraController>()),
            json(R"({"followTarget":null,"followSpeed":0.0,"offset":[0.0,0.0,0.0],"shakeTypes":[]})"));
  EXPECT_EQ(dump(cam.GetComponent<InstantFollowPos>()),
            json(R"({"autoSetOffset":false,"target":null,"follow":false,"offset":[0.0,0.0,0.0],)"
                 R"("levelEndOffset":[0.0,0.0,0.0],"levelEndRotation":[0.0,0.0,0.0],"rotationDuration":0.0,)"
                 R"("followWithSmoothDamp":false,"startLerpingOffset":false,"smoothTime":0.0,"offsetYTarget":0.0})"));
}

TEST_F(CameraSceneTest, ReferencesEnumsAndOperationsWorkFromAFile) {
  // "Shake" finds its camera by object name plus component type, so renaming "Gameplay" here means
  // changing the ref too.
  const auto result = engine::LoadSceneText(R"({ "objects": [
      { "name": "Gameplay", "components": [
          { "type": "VirtualCamera", "fields": { "hasNoiseStage": true, "followStage": { "followOffset": [0, 8, -9] } } },
          { "type": "ToggleCameraAngle", "fields": { "testOffset": [1, 2, 3] } } ] },
      { "name": "Shake", "components": [ { "type": "VirtualCameraShake", "fields": {
          "_virtualCameras": [ { "ref": "Gameplay", "component": "VirtualCamera" } ], "intensity": 2 } } ] },
      { "name": "Gate", "components": [ { "type": "CamSwitchTrigger", "fields": { "camStates": "EndGameCam" } } ] },
      { "name": "Rig", "components": [ { "type": "CameraController", "fields": {
          "shakeTypes": [ { "ShakeType": "Hit", "Duration": 0.3, "Strength": 1.5, "Vibrato": 12 } ] } } ] } ] })",
                                            "rig.json");
  ASSERT_TRUE(result.ok) << result.error;
  auto* camera = result.roots[0]->GetComponent<engine::VirtualCamera>();
  // The message goes to the Shake object, yet the gain is read from the camera on Gameplay, so the
  // reference must have been resolved. The authored intensity of 2 differs from the default of 1,
  // so an ignored field would show as well.
  result.roots[1]->SendMessage("ShakeCamera");
  EXPECT_EQ(camera->noiseStage.amplitudeGain, 2.0f);
  // The authored followOffset of (0, 8, -9) must give way to testOffset (1, 2, 3).
  result.roots[0]->SendMessage("ChangeCameraAngle");
  EXPECT_EQ(camera->followStage.followOffset, (engine::Vector3{1, 2, 3}));
  // EndGameCam is not the default, so this fails if the name in the file is not read.
  EXPECT_EQ(result.roots[2]->GetComponent<CamSwitchTrigger>()->camStates, MyCamSwitcher::CamStates::EndGameCam);
  const auto& presets = result.roots[3]->GetComponent<CameraController>()->shakeTypes;
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0].ShakeType, ShakeType::Hit);
  EXPECT_EQ(presets[0].Vibrato, 12);
}

}  // namespace
