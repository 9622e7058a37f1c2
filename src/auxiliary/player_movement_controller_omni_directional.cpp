/*
 * Turns joystick reports into steps of a character controller and keeps the object at ground
 * height. A report stores its direction, marks the frame as having input, updates the moving flag
 * and moves at once; LateUpdate then clears the moving flag if no report came, resets the frame
 * mark and snaps the height. PayArea reads the moving flag through MovingCharacter to tell whether
 * a player stands still.
 */
#include "auxiliary/player_movement_controller_omni_directional.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "input/a_input_manager.h"
#include "input/input_manager.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace game {

using engine::Vector3;

namespace {
// Compares the squared length, so anything shorter than about 0.00001 counts as no input.
bool IsZero(const Vector3& v) { return engine::math::SqrMagnitude(v) < 1e-10f; }
}  // namespace

void PlayerMovementControllerOmniDirectional::Awake() {
  _characterController = GetComponent<engine::CharacterController>();
}

void PlayerMovementControllerOmniDirectional::OnEnable() {
  // The event belongs to the InputManager class, not to an instance, so no reference to the hub is
  // needed; OnDisable must remove the same method and object pair.
  InputManager::OnJoystickMove.Add<&PlayerMovementControllerOmniDirectional::InputManager_OnJoystickMove>(this);
  EventManager::Get<StartUserInput>().AddListener<&PlayerMovementControllerOmniDirectional::EnableInput>(this);
  EventManager::Get<StopUserInput>().AddListener<&PlayerMovementControllerOmniDirectional::DisableInput>(this);
}

void PlayerMovementControllerOmniDirectional::OnDisable() {
  InputManager::OnJoystickMove.Remove<&PlayerMovementControllerOmniDirectional::InputManager_OnJoystickMove>(this);
  EventManager::Get<StartUserInput>().RemoveListener<&PlayerMovementControllerOmniDirectional::EnableInput>(this);
  EventManager::Get<StopUserInput>().RemoveListener<&PlayerMovementControllerOmniDirectional::DisableInput>(this);
}

void PlayerMovementControllerOmniDirectional::EnableInput() {
  takingInput = true;
  // Raised before any report arrives; LateUpdate lowers it again if the frame brings none.
  _isMoving = true;
}

void PlayerMovementControllerOmniDirectional::DisableInput() {
  takingInput = false;
  // Cleared here at once, because later reports return early and never reach CheckMoving.
  _isMoving = false;
}

// Scales whatever moveSpeed holds now, so 2 becomes 10 and then 2 again. A moveSpeed set while
// sped up is divided by five at the next toggle.
void PlayerMovementControllerOmniDirectional::ToggleSpeed() {
  if (_movementSpedUp)
    moveSpeed /= 5.0f;
  else
    moveSpeed *= 5.0f;
  _movementSpedUp = !_movementSpedUp;
}

void PlayerMovementControllerOmniDirectional::InputManager_OnJoystickMove(engine::Vector2 deltaPos) {
  if (!takingInput) return;
  // Stored before CheckMoving and Move, since both read the direction from this field rather than
  // from a parameter.
  _lastTakenInputVector = input_math::FiniteOrZero(InputVectorToMovementDirection(deltaPos));
  _inputTakenThisFrame = true;
  CheckMoving();
  Move();
}

void PlayerMovementControllerOmniDirectional::CheckMoving() {
  const bool zero = IsZero(_lastTakenInputVector);
  if (zero && _isMoving)
    _isMoving = false;
  else if (!zero && !_isMoving)
    _isMoving = true;
}

void PlayerMovementControllerOmniDirectional::Move() {
  if (IsZero(_lastTakenInputVector)) return;
  const Vector3 dir = input_math::Unit(_lastTakenInputVector);
  // Guards SetForward against a zero direction, which has no facing.
  if (dir == Vector3{0.0f}) return;
  transform().SetForward(dir);
  // The direction is normalised, so a half-tilted stick moves as far as a full one. Without a
  // controller the object still turns but stays in place.
  if (engine::CharacterController* body = _characterController.get()) body->Move(dir * moveSpeed);
}

void PlayerMovementControllerOmniDirectional::LateUpdate() {
  // Read whether or not input is being taken, so the speed can be toggled while reports are
  // ignored.
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftShift)) ToggleSpeed();
  // The stick sends a report for each frame it is held, so a frame without one means it was let
  // go.
  if (!_inputTakenThisFrame && _isMoving) {
    _lastTakenInputVector = Vector3{0.0f};
    CheckMoving();
    _isMoving = false;
  }
  // Must come after the test above; cleared earlier, every frame would look like one without
  // input.
  _inputTakenThisFrame = false;
  FollowGround();
}

void PlayerMovementControllerOmniDirectional::FollowGround() {
  engine::RaycastHit hit;
  // Starting half a unit up lets the ray find ground the object has sunk into: at height 1.0 it
  // starts at 1.5 and still meets ground at 1.2, lifting the object to 1.2. Ground higher than the
  // start is not found from above.
  const Vector3 from = transform().position() + Vector3(0.0f, 0.5f, 0.0f);
  // Triggers are skipped so that a zone such as a pay area does not count as floor. When nothing
  // is hit the height stays unchanged.
  if (!engine::Physics::Raycast(from, engine::math::kDown, hit, engine::Physics::Infinity, groundCheckLayerMask,
                                engine::QueryTriggerInteraction::Ignore))
    return;
  const Vector3 p = transform().position();
  transform().SetPosition(Vector3(p.x, hit.point.y, p.z));
}

Vector3 PlayerMovementControllerOmniDirectional::InputVectorToMovementDirection(engine::Vector2 input) {
  // The stick's vertical axis becomes depth, so (0.6, 0.8) gives (0.6, 0, 0.8) and the walker is
  // never steered up or down.
  return {input.x, 0.0f, input.y};
}

Vector3 PlayerMovementControllerOmniDirectional::RotatePointAroundPivot(const Vector3& point, const Vector3& pivot,
                                                                        const Vector3& angles) {
  // Rotates the offset from the pivot, then adds the pivot back: (2, 0, 0) about (1, 0, 0) by 180
  // degrees around y ends at the origin.
  return pivot + engine::math::Euler(angles) * (point - pivot);
}

void PlayerMovementControllerOmniDirectional::VisitState(engine::FieldVisitor& v,
                                                         PlayerMovementControllerOmniDirectional& c) {
  v.Field("_characterController", c._characterController);
  v.Field("_lastTakenInputVector", c._lastTakenInputVector);
  v.Field("_inputTakenThisFrame", c._inputTakenThisFrame);
  v.Field("_isMoving", c._isMoving);
  v.Field("_movementSpedUp", c._movementSpedUp);
}

namespace {
const engine::ComponentRegistration<PlayerMovementControllerOmniDirectional> kRegisterOmniDirectional(
    "PlayerMovementControllerOmniDirectional",
    [](engine::FieldVisitor& v, PlayerMovementControllerOmniDirectional& c) {
      // Tagged as a layer mask because the field itself is a plain int32_t, which would not tell
      // the visitor that its bits are layers.
      v.Field("groundCheckLayerMask", c.groundCheckLayerMask, engine::FieldKind::LayerMask);
      v.Field("moveSpeed", c.moveSpeed);
      v.Field("takingInput", c.takingInput);
    },
    {{"EnableInput", &PlayerMovementControllerOmniDirectional::EnableInput},
     {"DisableInput", &PlayerMovementControllerOmniDirectional::DisableInput},
     {"ToggleSpeed", &PlayerMovementControllerOmniDirectional::ToggleSpeed}},
    &PlayerMovementControllerOmniDirectional::VisitState);
}  // namespace

}  // namespace game
