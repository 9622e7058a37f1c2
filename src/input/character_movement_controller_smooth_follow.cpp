/*
 * Moves a rigidbody once per physics step, taking the sideways shift and the yaw from the x of the
 * input manager's direction. Awake looks up both components, and FixedUpdate does nothing while
 * either is missing.
 */
#include "input/character_movement_controller_smooth_follow.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace game {

using engine::Vector3;

void CharacterMovementController_SmoothFollow::Awake() {
  _inputController = GetComponent<AInputManager>();
  _rb = GetComponent<engine::Rigidbody>();
}

void CharacterMovementController_SmoothFollow::FixedUpdate() {
  AInputManager* input = _inputController.get();
  engine::Rigidbody* body = _rb.get();
  if (!input || !body) return;
  const float side = input_math::FiniteOrZero(input->InputDirection()).x;
  const Vector3 next = body->position() + transform().forward() * movementSpeed * engine::Time::fixedDeltaTime() +
                       Vector3(side, 0.0f, 0.0f);
  // Yaw is absolute: with rotationSpeed 30, an x of 0.5 holds 15 degrees step after step, and an x
  // of 0 turns back to 0.
  const engine::Quaternion heading = engine::math::Euler(0.0f, side * rotationSpeed, 0.0f);
  // Checked apart from the heading, so an overflow in one leaves the other in effect.
  if (input_math::IsFinite(next)) body->MovePosition(next);
  if (std::isfinite(side * rotationSpeed)) body->MoveRotation(heading);
}

namespace {
const engine::ComponentRegistration<CharacterMovementController_SmoothFollow> kRegisterController(
    "CharacterMovementController_SmoothFollow",
    [](engine::FieldVisitor& v, CharacterMovementController_SmoothFollow& c) {
      v.Field("movementSpeed", c.movementSpeed);
      v.Field("rotationSpeed", c.rotationSpeed);
    });
}  // namespace

}  // namespace game
