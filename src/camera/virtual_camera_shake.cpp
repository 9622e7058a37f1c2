/*
 * Shakes the active virtual camera by raising the amplitude of its noise stage for a set time.
 * ShakeCamera, called directly or through the CameraShake event, sets the amplitude and the timer;
 * Update counts the timer down and sets the amplitude back to 0. The active index can change
 * during a shake, so the camera the shake began on is remembered and silenced too. Update also
 * lets the intensity of later shakes grow while that is switched on.
 */
#include "camera/virtual_camera_shake.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

engine::Ref<VirtualCameraShake> VirtualCameraShake::Instance;

namespace {
// One bit per kind of failure, so that each kind is logged once per component.
enum : uint32_t {
  kBadIndex = 1u << 0,
  kCameraGone = 1u << 1,
  kNoNoise = 1u << 2,
};
}  // namespace

void VirtualCameraShake::ReportOnce(uint32_t kind, const std::string& message) {
  if (_reported & kind) return;
  _reported |= kind;
  engine::Debug::LogError("VirtualCameraShake: " + message, this);
}

void VirtualCameraShake::Awake() {
  if (Instance && Instance.get() != this) {
    // Carries the decision over to OnEnable, which would otherwise subscribe this object as well.
    _duplicate = true;
    engine::Object::Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void VirtualCameraShake::OnEnable() {
  // A duplicate is on its way out; it must not shake or grow alongside the first.
  if (_duplicate) return;
  EventManager::Get<StartGame>().AddListener<&VirtualCameraShake::StartIncreasingIntensity>(this);
  EventManager::Get<PauseGame>().AddListener<&VirtualCameraShake::StopIncreasingIntensity>(this);
  EventManager::Get<CameraShake>().AddListener<&VirtualCameraShake::ShakeCamera>(this);
}

void VirtualCameraShake::OnDisable() {
  EventManager::Get<StartGame>().RemoveListener<&VirtualCameraShake::StartIncreasingIntensity>(this);
  EventManager::Get<PauseGame>().RemoveListener<&VirtualCameraShake::StopIncreasingIntensity>(this);
  EventManager::Get<CameraShake>().RemoveListener<&VirtualCameraShake::ShakeCamera>(this);
}

// Goes from index to camera to noise stage. Each step that fails logs its own kind and gives null,
// so callers need only test the result.
engine::NoiseStage* VirtualCameraShake::ActiveNoise() {
  const int32_t index = currentActiveCameraIndex;
  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // number. With three cameras, 0 to 2 pass.
  if (index < 0 || static_cast<size_t>(index) >= _virtualCameras.size()) {
    ReportOnce(kBadIndex, "no virtual camera at index " + std::to_string(index) + " of " +
                              std::to_string(_virtualCameras.size()) + " on " + gameObject().name() +
                              "; nothing shakes");
    return nullptr;
  }
  engine::VirtualCamera* camera = _virtualCameras[static_cast<size_t>(index)].get();
  if (!camera) {
    ReportOnce(kCameraGone, "the virtual camera at index " + std::to_string(index) + " of " + gameObject().name() +
                                " has gone; nothing shakes");
    return nullptr;
  }
  engine::NoiseStage* noise = camera->GetStage<engine::NoiseStage>();
  if (!noise) {
    ReportOnce(kNoNoise, camera->gameObject().name() + " has no noise stage to shake");
    return nullptr;
  }
  return noise;
}

void VirtualCameraShake::ShakeCamera() {
  engine::NoiseStage* noise = ActiveNoise();
  if (!noise) return;
  // Takes the intensity of this moment; growth during the shake shows only from the next shake on.
  noise->amplitudeGain = intensity;
  // The index needs no second check, as ActiveNoise has just accepted it.
  _shakingCamera = _virtualCameras[static_cast<size_t>(currentActiveCameraIndex)];
  // A shake that comes during another restarts the countdown in full instead of adding to it.
  shakeTimer = time;
}

void VirtualCameraShake::Update() {
  // Once the timer is at or below 0 this block is skipped, so the silencing runs in one frame per
  // shake. With `time` 0.3 and frames of 0.125 s the timer goes 0.175, 0.05, -0.075, and the third
  // frame ends the shake.
  if (shakeTimer > 0.0f) {
    shakeTimer -= engine::Time::deltaTime();
    if (shakeTimer <= 0.0f) {
      engine::NoiseStage* noise = ActiveNoise();
      if (noise) noise->amplitudeGain = 0.0f;
      // If the index moved from 0 to 1 during the shake, camera 0 still has the raised amplitude,
      // and ActiveNoise no longer leads to it. When both are the same camera, the second write
      // changes nothing.
      engine::VirtualCamera* started = _shakingCamera.get();
      if (engine::NoiseStage* first = started ? started->GetStage<engine::NoiseStage>() : nullptr)
        first->amplitudeGain = 0.0f;
      _shakingCamera = nullptr;
    }
  }
  // Outside the timer block, so intensity grows between shakes too. It is scaled by frame time and
  // thus independent of the frame rate: a multiplier of 0.1 adds 1 in ten seconds.
  if (canIncreaseIntensity) intensity += engine::Time::deltaTime() * intensityIncreaseMultiplier;
}

namespace {
const engine::ComponentRegistration<VirtualCameraShake> kRegisterVirtualCameraShake(
    "VirtualCameraShake",
    [](engine::FieldVisitor& v, VirtualCameraShake& c) {
      v.Field("_virtualCameras", c._virtualCameras);
      v.Field("shakeTimer", c.shakeTimer);
      v.Field("intensity", c.intensity);
      v.Field("time", c.time);
      v.Field("intensityIncreaseMultiplier", c.intensityIncreaseMultiplier);
      v.Field("currentActiveCameraIndex", c.currentActiveCameraIndex);
      v.Field("canIncreaseIntensity", c.canIncreaseIntensity);
    },
    {{"ShakeCamera", &VirtualCameraShake::ShakeCamera},
     {"StartIncreasingIntensity", &VirtualCameraShake::StartIncreasingIntensity},
     {"StopIncreasingIntensity", &VirtualCameraShake::StopIncreasingIntensity},
     {"ChangeActiveCameraIndex", &VirtualCameraShake::ChangeActiveCameraIndex}});
}  // namespace

}  // namespace game
