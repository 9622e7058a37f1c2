/*
 * Moves the object's own transform towards a followed target plus a fixed offset, either gliding
 * there in late update or jumping at once. Both paths aim at the same point and leave the rotation
 * alone. The follow switch gates only the glide, so a jump still works while following is off.
 */
#include "camera/camera_controller.h"

#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

void CameraController::Awake() {
  _camera = GetComponentInChildren<engine::Camera>(true);
  _canFollow = true;
}

void CameraController::TeleportCameraToFollowTarget() {
  engine::Transform* target = followTarget.get();
  if (!target) {
    if (!_reportedNoTarget) {
      _reportedNoTarget = true;
      engine::Debug::LogError("CameraController: " + gameObject().name() + " has no follow target to go to", this);
    }
    // The position stays as it was; only the first jump without a target is logged, later ones
    // return silently.
    return;
  }
  transform().SetPosition(target->position() + offset);
}

void CameraController::LateUpdate() {
  if (!_canFollow) return;
  engine::Transform* target = followTarget.get();
  if (!target) return;
  // The step is a share of the remaining gap: at followSpeed 5 and a frame of 0.02 s, t is 0.1 and
  // a tenth of the gap closes.
  float t = engine::Time::deltaTime() * followSpeed;
  // Written so that a speed that is not a number holds the camera still.
  if (!(t > 0.0f)) t = 0.0f;
  // Capped so that a long frame lands on the point instead of overshooting it: speed 5 over 0.5 s
  // gives 2.5, which becomes 1.
  if (t > 1.0f) t = 1.0f;
  const engine::Vector3 current = transform().position();
  transform().SetPosition(current + (target->position() + offset - current) * t);
}

namespace {
const engine::EnumRegistration<ShakeType> kRegisterShakeType("ShakeType", {{"Die", 0}, {"Hit", 1}});
const engine::RecordRegistration<CameraShakeTypeEntry> kRegisterCameraShakeTypeEntry(
    "CameraShakeTypeEntry", [](engine::FieldVisitor& v, CameraShakeTypeEntry& r) {
      v.Field("ShakeType", r.ShakeType);
      v.Field("Duration", r.Duration);
      v.Field("Strength", r.Strength);
      v.Field("Vibrato", r.Vibrato);
    });
const engine::ComponentRegistration<CameraController> kRegisterCameraController(
    "CameraController",
    [](engine::FieldVisitor& v, CameraController& c) {
      v.Field("followTarget", c.followTarget);
      v.Field("followSpeed", c.followSpeed);
      v.Field("offset", c.offset);
      v.Field("shakeTypes", c.shakeTypes);
    },
    {{"TeleportCameraToFollowTarget", &CameraController::TeleportCameraToFollowTarget},
     {"SetCanFollow", &CameraController::SetCanFollow}});
}  // namespace

}  // namespace game
