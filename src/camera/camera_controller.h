#pragma once
// CameraController: a plain follow camera that glides after its target at a
// fixed offset, after every frame.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

enum class ShakeType : int32_t { Die = 0, Hit = 1 };

// A shake preset.
struct CameraShakeTypeEntry {
  ::game::ShakeType ShakeType = ::game::ShakeType::Die;
  float Duration = 0.0f;  // seconds
  float Strength = 0.0f;
  int32_t Vibrato = 0;  // swings per second
};

class CameraController : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> followTarget;   // what the camera follows
  float followSpeed = 0.0f;                      // glide rate per second
  engine::Vector3 offset{0.0f};                  // camera position relative to the target
  std::vector<CameraShakeTypeEntry> shakeTypes;  // shake presets; nothing reads them yet

  // The first camera on this object or under it, found on creation.
  engine::Camera* MainCamera() const { return _camera.get(); }
  void SetCanFollow(bool value) { _canFollow = value; }
  bool CanFollow() const { return _canFollow; }
  // Puts the camera at the target plus the offset at once.
  void TeleportCameraToFollowTarget();

  const char* TypeName() const override { return "CameraController"; }
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::Camera> _camera;
  bool _canFollow = true;
  bool _reportedNoTarget = false;
};

}  // namespace game
