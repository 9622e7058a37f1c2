#pragma once
// PlayerMovementControllerOmniDirectional: a free walker on the on-screen
// joystick. Every joystick report while the pointer is held moves it a fixed
// step the way the stick points and turns it to face that way; it keeps its
// feet on the ground below it. Left Shift toggles a five-fold speed-up.

#include "auxiliary/moving_character.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/physics/character_controller.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class PlayerMovementControllerOmniDirectional : public engine::Behaviour, public MovingCharacter {
 public:
  int32_t groundCheckLayerMask = 0;  // layers that count as ground
  float moveSpeed = 0.0f;            // world units per joystick report (per frame while held)
  bool takingInput = false;          // joystick reports are ignored while false

  void EnableInput();
  void DisableInput();
  void ToggleSpeed();
  bool IsMoving() const override { return _isMoving; }
  // The hub's joystick report: a direction of length at most 1.
  void InputManager_OnJoystickMove(engine::Vector2 deltaPos);
  static engine::Vector3 InputVectorToMovementDirection(engine::Vector2 input);
  // `point` turned about `pivot` by the Euler angles `angles` (degrees).
  static engine::Vector3 RotatePointAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                                const engine::Vector3& angles);

  const char* TypeName() const override { return "PlayerMovementControllerOmniDirectional"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void VisitState(engine::FieldVisitor& v, PlayerMovementControllerOmniDirectional& c);

 private:
  void CheckMoving();
  void Move();
  void FollowGround();

  engine::Ref<engine::CharacterController> _characterController;
  engine::Vector3 _lastTakenInputVector{0.0f};
  bool _inputTakenThisFrame = false;
  bool _isMoving = false;
  bool _movementSpedUp = false;
};

}  // namespace game
