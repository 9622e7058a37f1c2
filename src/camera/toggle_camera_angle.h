#pragma once
// ToggleCameraAngle: flips a virtual camera between the view it was set up
// with and a test view, to compare the two while playing.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class VirtualCamera;
}  // namespace engine

namespace game {

class ToggleCameraAngle : public engine::Behaviour {
 public:
  engine::Vector3 testOffset{0.0f};    // the test view's follow offset, world units
  engine::Vector3 testRotation{0.0f};  // the test view's Euler angles, degrees
  bool toggle = false;                 // true when the configured view comes next

  // Shows the test view, or the configured one again; the first call shows the test view.
  void ChangeCameraAngle();

  const char* TypeName() const override { return "ToggleCameraAngle"; }
  void Awake() override;

 private:
  engine::Ref<engine::VirtualCamera> _virtualCamera;
  engine::Vector3 _configuredOffset{0.0f};
  engine::Quaternion _configuredRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool _reportedNoFollow = false;
};

}  // namespace game
