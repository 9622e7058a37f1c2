/*
 * Turns a reported shark scale into a follow offset and glides the camera there. Awake takes the
 * base offset from the follow stage; while the component is enabled, each ChangeCameraSettings
 * event reaches ChangeSettings, which stops the running glide, checks the set-up and starts a new
 * tween. Targets are computed from the base offset and not from the camera's current one, so
 * repeated reports do not add up.
 */
#include "camera/camera_settings_changer.h"

#include <cmath>
#include <string>

#include "camera/follow_offset_tween.h"
#include "core/event_manager.h"
#include "core/game_events.h"
#include "gameplay/number_text.h"
#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kChangeDuration = 0.5f;

// One bit per kind of problem, so that logging one kind does not silence the others.
enum : uint32_t {
  kNoCamera = 1u << 0,
  kNoFollowStage = 1u << 1,
  kZeroInitScale = 1u << 2,
  kNotANumber = 1u << 3,
};

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Awake and ChangeSettings share the kinds, so a camera found missing on creation is not logged
// again with every new scale.
void CameraSettingsChanger::ReportOnce(uint32_t kind, const std::string& message) {
  if (_reported & kind) return;
  _reported |= kind;
  engine::Debug::LogError("CameraSettingsChanger: " + message, this);
}

void CameraSettingsChanger::Awake() {
  _virtualCamera = GetComponent<engine::VirtualCamera>();
  engine::VirtualCamera* camera = _virtualCamera.get();
  if (!camera) {
    ReportOnce(kNoCamera, gameObject().name() + " has no virtual camera; the camera will not follow the shark's size");
    return;
  }
  if (engine::FollowStage* follow = camera->GetStage<engine::FollowStage>()) {
    // Replaces whatever cameraOffset held before; without a follow stage the earlier value stays.
    cameraOffset = follow->followOffset;
  } else {
    ReportOnce(kNoFollowStage,
               gameObject().name() + " has no follow stage; the camera will not follow the shark's size");
  }
}

void CameraSettingsChanger::OnEnable() {
  EventManager::Get<ChangeCameraSettings>().AddListener<&CameraSettingsChanger::ChangeSettings>(this);
}

void CameraSettingsChanger::OnDisable() {
  EventManager::Get<ChangeCameraSettings>().RemoveListener<&CameraSettingsChanger::ChangeSettings>(this);
}

void CameraSettingsChanger::ChangeSettings(float scale) {
  engine::Debug::Log("Camera offset change started", this);
  // Comes before the checks, so a report that is then turned down still ends the glide of the
  // previous one.
  _changeTween.Kill();

  engine::VirtualCamera* camera = _virtualCamera.get();
  if (!camera) {
    ReportOnce(kNoCamera, gameObject().name() + " has no virtual camera to move for scale " + NumberText(scale));
    return;
  }
  if (!camera->GetStage<engine::FollowStage>()) {
    ReportOnce(kNoFollowStage, gameObject().name() + " has no follow stage to move for scale " + NumberText(scale));
    return;
  }
  // initSharkScale is the divisor below, so 0 has to be turned away first.
  if (initSharkScale == 0.0f) {
    ReportOnce(kZeroInitScale, "initSharkScale is 0 on " + gameObject().name() + "; the camera offset stays as it is");
    return;
  }
  // Only a share of the growth counts. With initSharkScale 25 and scaleUpMultiplier 0.25, a scale
  // of 45 gives 25 + 20 * 0.25 = 30, so the base offset is stretched by 30 / 25 = 1.2 and (0, 8.5,
  // -10) becomes (0, 10.2, -12).
  const float damped = initSharkScale + (scale - initSharkScale) * scaleUpMultiplier;
  const engine::Vector3 target = cameraOffset * damped / initSharkScale;
  // Infinite components are turned away here as well, before they can reach the camera through the
  // tween.
  if (!Finite(target)) {
    ReportOnce(kNotANumber, "the offset for scale " + NumberText(scale) + " on " + gameObject().name() +
                                " is not a number; the camera offset stays as it is");
    return;
  }

  _changeTween = TweenFollowOffset(*camera, target, kChangeDuration).SetEase(engine::Ease::Linear).SetOwner(*this);
}

namespace {
const engine::ComponentRegistration<CameraSettingsChanger> kRegisterCameraSettingsChanger(
    "CameraSettingsChanger", [](engine::FieldVisitor& v, CameraSettingsChanger& c) {
      v.Field("scaleUpMultiplier", c.scaleUpMultiplier);
      v.Field("cameraOffset", c.cameraOffset);
      v.Field("initSharkScale", c.initSharkScale);
    });
}  // namespace

}  // namespace game
