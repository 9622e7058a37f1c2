#include "input/character_movement_controller_direct_follow.h"

#include "input/character_movement_step.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace game {

void CharacterMovementController_DirectFollow::Awake() {
  _inputController = GetComponent<AInputManager>();
  _rb = GetComponent<engine::Rigidbody>();
}

void CharacterMovementController_DirectFollow::FixedUpdate() {
  AInputManager* input = _inputController.get();
  engine::Rigidbody* body = _rb.get();
  // Without either component the step is skipped altogether, so the body keeps the velocity it
  // had.
  if (!input || !body) return;
  // A direction of (0, 0, 0.5) with movementSpeed 4 gives the body a velocity of (0, 0, 2).
  SteerBodyAlong(*body, transform(), input->InputDirection(), movementSpeed, rotationSpeed);
}

namespace {
const engine::ComponentRegistration<CharacterMovementController_DirectFollow> kRegisterController(
    "CharacterMovementController_DirectFollow",
    [](engine::FieldVisitor& v, CharacterMovementController_DirectFollow& c) {
      v.Field("movementSpeed", c.movementSpeed);
      v.Field("rotationSpeed", c.rotationSpeed);
    });
}  // namespace

}  // namespace game
