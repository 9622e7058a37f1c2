/*
 * Moves the object's local x towards a clamped target each frame and turns it by the same input.
 * The start and stop events act only through movementSpeed: zero makes the slide step zero, while
 * the turn, which uses rotationSpeed, carries on. Start must have stored the speed before a start
 * event can restore it.
 */
#include "auxiliary/player_movement_controller.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace game {

using engine::Vector3;

void PlayerMovementController::Awake() {
  _inputManager = GetComponent<AInputManager>();
  initialPathMinX = pathMinX;
  initialPathMaxX = pathMaxX;
}

void PlayerMovementController::OnEnable() {
  EventManager::Get<game::StartUserInput>().AddListener<&PlayerMovementController::StartUserInput>(this);
  EventManager::Get<game::StopUserInput>().AddListener<&PlayerMovementController::StopUserInput>(this);
}

void PlayerMovementController::OnDisable() {
  EventManager::Get<game::StartUserInput>().RemoveListener<&PlayerMovementController::StartUserInput>(this);
  EventManager::Get<game::StopUserInput>().RemoveListener<&PlayerMovementController::StopUserInput>(this);
}

// StartUserInput puts this value back, so a movementSpeed changed later lasts only until the next
// start event.
void PlayerMovementController::Start() { _initialMovementSpeed = movementSpeed; }

void PlayerMovementController::Update() {
  AInputManager* input = _inputManager.get();
  if (!input) return;
  engine::Transform& t = transform();
  const Vector3 p = t.localPosition();
  const float dx = input_math::FiniteOrZero(input->InputDirection()).x;
  // The limits bound the target, not the step: at x 2.5 with dx 1 and pathMaxX 3, the target is 3
  // rather than 3.5.
  const float targetX = engine::math::Clamp(invertMovement ? p.x - dx : p.x + dx, pathMinX, pathMaxX);
  const float dt = engine::Time::deltaTime();
  // The clamp keeps a long frame from overshooting the target. With dt 0.02 and speed 10 the step
  // is 0.2, so x goes from 2.5 to 2.6 on the way to 3.
  const float step = engine::math::Clamp01(dt * movementSpeed);
  t.SetLocalPosition(p + (Vector3(targetX, p.y, p.z) - p) * step);
  // The lean takes dx as it came, so invertMovement does not flip it. rotationSpeed sets both
  // angle and rate; at zero the rotation stays put.
  const engine::Quaternion lean = engine::math::Euler(0.0f, dx * rotationSpeed, 0.0f);
  t.SetLocalRotation(engine::math::Slerp(t.localRotation(), lean, engine::math::Clamp01(dt * rotationSpeed)));
}

void PlayerMovementController::VisitState(engine::FieldVisitor& v, PlayerMovementController& c) {
  v.Field("_inputManager", c._inputManager);
  v.Field("_initialMovementSpeed", c._initialMovementSpeed);
}

namespace {
const engine::ComponentRegistration<PlayerMovementController> kRegisterPlayerMovementController(
    "PlayerMovementController",
    [](engine::FieldVisitor& v, PlayerMovementController& c) {
      v.Field("movementSpeed", c.movementSpeed);
      v.Field("rotationSpeed", c.rotationSpeed);
      v.Field("pathMinX", c.pathMinX);
      v.Field("pathMaxX", c.pathMaxX);
      v.Field("invertMovement", c.invertMovement);
    },
    {{"StopUserInput", &PlayerMovementController::StopUserInput},
     {"StartUserInput", &PlayerMovementController::StartUserInput}},
    &PlayerMovementController::VisitState);
}  // namespace

}  // namespace game
