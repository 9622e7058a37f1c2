#pragma once
// CharacterMovementController_SmoothFollow: a runner that always goes forward
// and slides sideways by the smooth-follow input's x, its heading set (not
// added) from that same x every physics step.

#include "input/a_input_manager.h"
#include "platform/component.h"
#include "platform/physics/rigidbody.h"
#include "platform/ref.h"

namespace game {

class CharacterMovementController_SmoothFollow : public engine::Behaviour {
 public:
  float movementSpeed = 0.0f;  // world units per second along the object's forward direction
  float rotationSpeed = 0.0f;  // degrees of heading per unit of input x

  const char* TypeName() const override { return "CharacterMovementController_SmoothFollow"; }
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<AInputManager> _inputController;
  engine::Ref<engine::Rigidbody> _rb;
};

}  // namespace game
