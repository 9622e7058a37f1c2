#pragma once
// CameraSettingsChanger: pulls the gameplay camera back as the player's shark
// grows, gliding the follow offset to one proportional to the shark's damped
// scale whenever the shark reports its new size.
//
// A set-up that cannot give an offset changes nothing and is logged once:
// no virtual camera or follow stage on the object, an initSharkScale of 0
// (the scale the base offset stands for), or a target that is not a number.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class VirtualCamera;
}  // namespace engine

namespace game {

class CameraSettingsChanger : public engine::Behaviour {
 public:
  float scaleUpMultiplier = 0.25f;                   // how much of the shark's growth moves the camera
  engine::Vector3 cameraOffset{0.0f, 8.5f, -10.0f};  // base follow offset; taken from the camera on creation
  float initSharkScale = 25.0f;                      // the shark scale at which the camera stands at cameraOffset

  // Glides the follow offset to the one for a shark of `scale` over half a second.
  void ChangeSettings(float scale);

  // The running offset glide (inert when none runs).
  const engine::Tween& ChangeTween() const { return _changeTween; }

  const char* TypeName() const override { return "CameraSettingsChanger"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ReportOnce(uint32_t kind, const std::string& message);

  engine::Ref<engine::VirtualCamera> _virtualCamera;
  engine::Tween _changeTween;
  uint32_t _reported = 0;
};

}  // namespace game
