#pragma once
// CharacterMovementController_DynamicJoystick: moves the character's rigid body every
// physics step from the input manager on the same object, here meant for
// the floating joystick: it runs the way the stick points, faster the further it is pushed.

#include "input/a_input_manager.h"
#include "platform/component.h"
#include "platform/physics/rigidbody.h"
#include "platform/ref.h"

namespace game {

class CharacterMovementController_DynamicJoystick : public engine::Behaviour {
 public:
  float movementSpeed = 0.0f;  // world units per second per unit of input direction
  float rotationSpeed = 0.0f;  // fraction of the turn towards the input per second

  const char* TypeName() const override { return "CharacterMovementController_DynamicJoystick"; }
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<AInputManager> _inputController;
  engine::Ref<engine::Rigidbody> _rb;
};

}  // namespace game
