/*
 * Applies a second pair of class-wide offset and angle presets to a virtual camera and offers two
 * end-of-game views. Awake applies both presets, which are zero until something changes them. The
 * first-person view rewrites the offset preset and raises the aim point, whereas the other view
 * only turns the transform and leaves the presets alone.
 */
#include "camera/mid_cam_angle.h"

#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/serialization/registry.h"

namespace game {

Vector3Int MidCamAngle::offset{0, 0, 0};
Vector3Int MidCamAngle::angle{0, 0, 0};
engine::Ref<MidCamAngle> MidCamAngle::instance;

void MidCamAngle::Awake() {
  _virtualCamera = GetComponent<engine::VirtualCamera>();
  ChangeCameraOffset();
  ChangeCameraAngle();
  instance = this;
}

void MidCamAngle::ChangeCameraOffset() {
  engine::VirtualCamera* camera = _virtualCamera.get();
  // A missing camera and a missing follow stage both give null here and share one log entry.
  if (engine::FollowStage* follow = camera ? camera->GetStage<engine::FollowStage>() : nullptr) {
    follow->followOffset = engine::Vector3(offset);
  } else if (!_reportedNoFollow) {
    _reportedNoFollow = true;
    engine::Debug::LogError(
        "MidCamAngle: " + gameObject().name() + " has no virtual camera with a follow stage to set the offset of",
        this);
  }
}

void MidCamAngle::ChangeCameraAngle() { transform().SetEulerAngles(engine::Vector3(angle)); }

void MidCamAngle::FPSEndGameState() {
  // Written to the static preset, so it outlasts this object: a MidCamAngle created later also
  // starts from it unless it is changed in between.
  offset = Vector3Int(6, 10, 0);
  ChangeCameraOffset();
  engine::VirtualCamera* camera = _virtualCamera.get();
  // Independent of the offset step: a camera without a follow stage still gets its aim raised.
  if (engine::AimStage* aim = camera ? camera->GetStage<engine::AimStage>() : nullptr) {
    aim->trackedObjectOffset = engine::Vector3(0.0f, 6.5f, 0.0f);
  } else if (!_reportedNoAim) {
    _reportedNoAim = true;
    engine::Debug::LogError(
        "MidCamAngle: " + gameObject().name() + " has no virtual camera with an aim stage to aim above the target",
        this);
  }
}

void MidCamAngle::NonFPSEndGameState() {
  // Bypasses `angle`, so a later ChangeCameraAngle turns the camera back to the preset.
  transform().SetRotation(engine::math::Euler(engine::Vector3(30.0f, -54.0f, 0.0f)));
}

namespace {
const engine::ComponentRegistration<MidCamAngle> kRegisterMidCamAngle(
    "MidCamAngle", nullptr,
    {{"ChangeCameraOffset", &MidCamAngle::ChangeCameraOffset},
     {"ChangeCameraAngle", &MidCamAngle::ChangeCameraAngle},
     {"FPSEndGameState", &MidCamAngle::FPSEndGameState},
     {"NonFPSEndGameState", &MidCamAngle::NonFPSEndGameState}});
}  // namespace

}  // namespace game
