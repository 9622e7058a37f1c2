/*
 * Awake records the camera's follow offset and the transform's rotation, and ChangeCameraAngle
 * later writes back either that recorded pair or the test pair. Awake therefore has to run before
 * anything alters the view, since whatever it finds counts as the configured one. The toggle flag
 * carries the choice from one call to the next.
 */
#include "camera/toggle_camera_angle.h"

#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void ToggleCameraAngle::Awake() {
  _virtualCamera = GetComponent<engine::VirtualCamera>();
  engine::VirtualCamera* camera = _virtualCamera.get();
  if (engine::FollowStage* follow = camera ? camera->GetStage<engine::FollowStage>() : nullptr)
    _configuredOffset = follow->followOffset;
  _configuredRotation = transform().rotation();
}

void ToggleCameraAngle::ChangeCameraAngle() {
  engine::VirtualCamera* camera = _virtualCamera.get();
  engine::FollowStage* follow = camera ? camera->GetStage<engine::FollowStage>() : nullptr;
  if (!follow && !_reportedNoFollow) {
    // The angles still flip, so the toggle keeps its rhythm.
    _reportedNoFollow = true;
    engine::Debug::LogError("ToggleCameraAngle: " + gameObject().name() +
                                " has no virtual camera with a follow stage; only its angles change",
                            this);
  }
  // Starting from false, the first call applies the test pair and leaves true, the second restores
  // the recorded pair and leaves false, and so on.
  if (toggle) {
    if (follow) follow->followOffset = _configuredOffset;
    transform().SetRotation(_configuredRotation);
  } else {
    if (follow) follow->followOffset = testOffset;
    transform().SetEulerAngles(testRotation);
  }
  toggle = !toggle;
}

namespace {
const engine::ComponentRegistration<ToggleCameraAngle> kRegisterToggleCameraAngle(
    "ToggleCameraAngle",
    [](engine::FieldVisitor& v, ToggleCameraAngle& c) {
      v.Field("testOffset", c.testOffset);
      v.Field("testRotation", c.testRotation);
      v.Field("toggle", c.toggle);
    },
    {{"ChangeCameraAngle", &ToggleCameraAngle::ChangeCameraAngle}});
}  // namespace

}  // namespace game
