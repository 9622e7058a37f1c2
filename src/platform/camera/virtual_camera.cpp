/*
 * Keeps a list of enabled virtual cameras, poses them once per frame and copies the winner's pose
 * to the cameras that carry an enabled brain. OnEnable and OnDisable maintain the list, which
 * lives in the engine system and is shared by all virtual cameras. After LateUpdate the system
 * first updates every listed camera, then asks Live for the winner, so the pose handed over
 * belongs to the current frame. Noise is added only to the handed-over rotation and never stored
 * in the virtual camera's transform.
 */
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/time.h"

namespace engine {

namespace {

// Places the virtual cameras and hands the live one's pose to the brains.
class VirtualCameraSystem final : public EngineSystem {
 public:
  // Starts at 1, so an activation order of 0 means the camera was never enabled.
  uint64_t nextActivation = 1;
  std::vector<Ref<VirtualCamera>> enabled;  // in enable order
  std::vector<Ref<VirtualCamera>> scratch;  // reused, so a frame allocates nothing
  void AfterLateUpdate() override;
};
const SystemRegistration<VirtualCameraSystem> kRegister(300);
VirtualCameraSystem& System() { return Engine::Get().System<VirtualCameraSystem>(); }

void VirtualCameraSystem::AfterLateUpdate() {
  std::erase_if(enabled, [](const auto& v) { return !v; });
  // The loop walks a copy, so a change to the enabled list during an update cannot invalidate it.
  scratch.assign(enabled.begin(), enabled.end());
  for (const auto& ref : scratch)
    if (VirtualCamera* vcam = ref.get()) vcam->UpdateCameraState();
  VirtualCamera* best = VirtualCamera::Live();
  // With no live camera, the real cameras keep the pose they last had.
  if (!best) return;
  const Vector3 position = best->finalPosition();
  const Quaternion rotation = best->finalRotation();
  for (const auto& ref : Camera::allCameras()) {
    Camera* cam = ref.get();
    if (!cam) continue;
    auto* brain = cam->GetComponent<CameraBrain>();
    if (!brain || !brain->enabled()) continue;
    cam->transform().SetPosition(position);
    cam->transform().SetRotation(rotation);
    cam->fieldOfView = best->fieldOfView;
  }
}

// A smooth, repeatable wobble in -1..1 made of two unrelated sines.
float Wobble(float t, float seed) {
  // The weights add up to 1, which bounds the result. The first sine makes one cycle per unit of
  // t, the second about 2.45 (15.4 / 6.283).
  return 0.6f * std::sin(t * 6.2831853f + seed) + 0.4f * std::sin(t * 15.4f + seed * 2.3f);
}

}  // namespace

VirtualCamera::VirtualCamera() = default;

void VirtualCamera::OnEnable() {
  // Enabling again takes a fresh, higher number, which moves this camera ahead of others with
  // equal priority.
  _activation = System().nextActivation++;
  System().enabled.emplace_back(this);
}

void VirtualCamera::OnDisable() {
  std::erase_if(System().enabled, [this](const auto& v) { return !v || v.get() == this; });
}

// The position must be settled before the aim stage runs, because the aim direction is measured
// from it.
void VirtualCamera::UpdateCameraState() {
  Transform& self = transform();
  if (hasFollowStage && Follow) {
    const Transform& target = *Follow;
    Vector3 offset = followStage.followOffset;
    if (followStage.bindingMode == FollowStage::BindingMode::LockToTargetWithWorldUp) {
      // Only the target's heading turns the offset, so a rolling shark does not
      // roll the camera.
      const Vector3 fwd = math::ProjectOnPlane(target.forward(), math::kUp);
      // A target facing almost straight up or down has no usable heading; the offset then stays
      // unturned in world axes.
      if (math::SqrMagnitude(fwd) > 1e-8f) offset = math::LookRotation(fwd, math::kUp) * offset;
    }
    self.SetPosition(target.position() + offset);
  }
  if (hasAimStage && LookAt) {
    const Transform& target = *LookAt;
    const Vector3 aim = target.position() + target.rotation() * aimStage.trackedObjectOffset;
    const Vector3 dir = aim - self.position();
    // When the aim point coincides with the camera there is no direction to look in, so the old
    // rotation stays.
    if (math::SqrMagnitude(dir) > 1e-10f) self.SetRotation(math::LookRotation(dir, math::kUp));
  }
}

Quaternion VirtualCamera::finalRotation() const {
  const Quaternion base = transform().rotation();
  // A non-finite gain would turn the whole rotation into NaN, so it counts as no noise.
  if (!hasNoiseStage || noiseStage.amplitudeGain == 0.0f || !std::isfinite(noiseStage.amplitudeGain)) return base;
  const float t = Time::time() * noiseStage.frequencyGain;
  const float a = noiseStage.amplitudeGain;
  // The seeds put the three axes out of step. With a gain of 2 the first two angles stay within
  // -2..2 and the third within -1..1.
  return base * math::Euler(a * Wobble(t, 0.0f), a * Wobble(t, 1.7f), a * 0.5f * Wobble(t, 3.1f));
}

VirtualCamera* VirtualCamera::Live() {
  VirtualCamera* best = nullptr;
  for (const auto& ref : System().enabled) {
    VirtualCamera* vcam = ref.get();
    if (!vcam) continue;
    // With priorities 10, 10 and 5 enabled in that order, the second wins: it ties with the first
    // but has the later activation.
    if (!best || vcam->Priority > best->Priority ||
        (vcam->Priority == best->Priority && vcam->activationOrder() > best->activationOrder()))
      best = vcam;
  }
  return best;
}

}  // namespace engine
