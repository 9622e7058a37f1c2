#pragma once
// MidCamAngle: a second virtual camera's preset follow offset and angles,
// held by the class like MainCameraAngle's, with the two end-of-game views.

#include "camera/main_camera_angle.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class VirtualCamera;
}  // namespace engine

namespace game {

class MidCamAngle : public engine::Behaviour {
 public:
  static Vector3Int offset;                  // follow offset preset, world units
  static Vector3Int angle;                   // Euler angles preset, degrees
  static engine::Ref<MidCamAngle> instance;  // the one created last

  // Follow offset = the preset, at once.
  void ChangeCameraOffset();
  // The camera's Euler angles = the preset.
  void ChangeCameraAngle();
  // The first-person end view: offset (6, 10, 0), aimed 6.5 above the target.
  void FPSEndGameState();
  // The other end view: the camera turned to (30, -54, 0) degrees.
  void NonFPSEndGameState();

  const char* TypeName() const override { return "MidCamAngle"; }
  void Awake() override;

 private:
  engine::Ref<engine::VirtualCamera> _virtualCamera;
  bool _reportedNoFollow = false;
  bool _reportedNoAim = false;
};

}  // namespace game
