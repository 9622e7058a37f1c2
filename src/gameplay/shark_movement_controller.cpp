#include "gameplay/shark_movement_controller.h"

#include "core/game_events.h"
#include "gameplay/animations_handler.h"
#include "input/input_manager.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/packages/joystick.h"
#include "platform/serialization/registry.h"
#include "platform/store.h"
#include "platform/time.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

void SharkMovementController::Awake() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _animationsHandler = GetComponent<AnimationsHandler>();
}

void SharkMovementController::OnEnable() {
  InputManager::OnJoystickMove.Add<&SharkMovementController::InputManager_OnJoystickMove>(this);
  InputManager::OnPointerMove.Add<&SharkMovementController::InputManager_OnPointerMove>(this);
  InputManager::OnClickStart.Add<&SharkMovementController::InputManager_OnClickStart>(this);
  EventManager::Get<StartUserInput>().AddListener<&SharkMovementController::EnableInput>(this);
  EventManager::Get<StopUserInput>().AddListener<&SharkMovementController::DisableInput>(this);
}

void SharkMovementController::OnDisable() {
  InputManager::OnJoystickMove.Remove<&SharkMovementController::InputManager_OnJoystickMove>(this);
  InputManager::OnPointerMove.Remove<&SharkMovementController::InputManager_OnPointerMove>(this);
  InputManager::OnClickStart.Remove<&SharkMovementController::InputManager_OnClickStart>(this);
  EventManager::Get<StartUserInput>().RemoveListener<&SharkMovementController::EnableInput>(this);
  EventManager::Get<StopUserInput>().RemoveListener<&SharkMovementController::DisableInput>(this);
}

void SharkMovementController::Start() {
  if (followsSteeringSetting) ApplyStoredSteering();
}

void SharkMovementController::ApplyStoredSteering() {
  const std::string choice = engine::Prefs::GetString(kSteeringKey, "hold");
  if (choice == "swipe") {
    UseSwipeSteering();
    return;
  }
  if (choice != "hold")
    engine::Debug::LogWarning(
        "SharkMovementController: unknown steering \"" + choice + "\" in " + kSteeringKey + "; steering by holding",
        this);
  UseHoldSteering();
}

void SharkMovementController::InputManager_OnClickStart(Vector3 point) { _pressPoint = point; }

bool SharkMovementController::JoystickHeld() const {
  const InputManager* hub = InputManager::Instance.get();
  const engine::Joystick* stick = hub ? hub->joystick.get() : nullptr;
  return stick && (stick->Horizontal() != 0.0f || stick->Vertical() != 0.0f);
}

void SharkMovementController::InputManager_OnPointerMove(Vector3 deltaPos, Vector3 point) {
  if (!_inputEnabled) return;
  if (!_joystickMovementEnabled) {
    Rotate(Vector2(deltaPos.x, deltaPos.y));
    return;
  }
  // Held anywhere but on the stick, the finger is a stick of its own centred
  // where it went down.
  if (JoystickHeld() || !(holdRadius > 0.0f)) return;
  Vector2 offset = Vector2(point.x - _pressPoint.x, point.y - _pressPoint.y) / holdRadius;
  const float length = glm::length(offset);
  if (length > 1.0f) offset /= length;
  Rotate(offset);
}

void SharkMovementController::InputManager_OnJoystickMove(Vector2 deltaPos) {
  if (_inputEnabled && _joystickMovementEnabled && JoystickHeld()) Rotate(deltaPos);
}

engine::Rigidbody* SharkMovementController::Body() {
  if (engine::Rigidbody* body = _rigidbody.get()) return body;
  if (!_reportedMissingBody) {
    _reportedMissingBody = true;
    engine::Debug::LogError(
        "SharkMovementController: no Rigidbody on " + gameObject().name() + "; the shark cannot be steered", this);
  }
  return nullptr;
}

void SharkMovementController::Rotate(Vector2 offset) {
  // The pose is chosen from the body's turn rate in both modes, so without a
  // body there is nothing sound to do.
  engine::Rigidbody* body = Body();
  if (!body) return;
  if (useRigidbody) {
    const float m = _joystickMovementEnabled ? joystickMovementRotationMultiplier : rotationMultiplier;
    const Vector3 wanted(0.0f, offset.x * m, 0.0f);
    const float t = engine::math::Clamp01(rotationSlerpSpeed);
    // Each input event moves the spin part of the way to the wanted one, so the number of events
    // matters, not the time between them. With the defaults a drag of 40 wants a y rate of 4: a
    // body at rest goes to 2, and the same input again takes it to 3 if nothing else acts on it.
    // The wanted x and z are zero, so tumbling is damped as well.
    body->angularVelocity += (wanted - body->angularVelocity) * t;
  } else {
    // This branch applies an angle directly and therefore scales it by the frame time; the branch
    // above sets a rate, which physics turns into an angle over time.
    const float angle = offset.x * rotationMultiplier * engine::Time::deltaTime();
    transform().Rotate(Vector3(0.0f, angle, 0.0f));
  }
  DetermineAnimation(offset);
}

void SharkMovementController::DetermineAnimation(Vector2 offset) {
  engine::Rigidbody* body = Body();
  if (!body) return;
  // The comparison is exact, so the slightest leftover spin still counts as turning. This is the
  // one place that sets Forward, which Update requires before it asks for the fast-swim pose.
  if (body->angularVelocity.y == 0.0f) {
    _steeringInfo = SteeringInfo::Forward;
    return;
  }
  _lastTurningTime = engine::Time::time();
  AnimationsHandler* handler = _animationsHandler.get();
  if (!handler && !_reportedMissingHandler) {
    _reportedMissingHandler = true;
    engine::Debug::LogError("SharkMovementController: no AnimationsHandler on " + gameObject().name(), this);
  }
  // A turn pose is tied to a change of direction, so repeated input to the same side does not
  // request it again. An offset with x exactly 0 matches neither branch and keeps the previous
  // state.
  if (offset.x > 0.0f && _steeringInfo != SteeringInfo::TurningRight) {
    if (offset.x > turningAnimInputThreshold && handler) handler->ToTurnRight();
    _steeringInfo = SteeringInfo::TurningRight;
  } else if (offset.x < 0.0f && _steeringInfo != SteeringInfo::TurningLeft) {
    if (offset.x < -turningAnimInputThreshold && handler) handler->ToTurnLeft();
    _steeringInfo = SteeringInfo::TurningLeft;
  }
}

void SharkMovementController::Update() {
  if (!_inputEnabled) return;
  AnimationsHandler* handler = _animationsHandler.get();
  // A release takes precedence over the fast-swim check in the same frame. It also leaves the
  // state at None, which keeps that check from passing until new input sets Forward.
  if (engine::Input::GetMouseButtonUp(0)) {
    if (handler) handler->ToIdleBool();
    _steeringInfo = SteeringInfo::None;
  } else if (engine::Time::time() > _lastTurningTime + resetToForwardMovementDelay &&
             _steeringInfo == SteeringInfo::Forward) {
    // The last turning time starts at minus infinity, so before the first turn the delay counts as
    // over. After a turning input at 10.0 s, the default delay holds this call back until the
    // clock is past 10.25 s.
    if (handler) handler->ToSwimFast();
  }
}

void SharkMovementController::VisitState(engine::FieldVisitor& v, SharkMovementController& c) {
  v.Field("_inputEnabled", c._inputEnabled);
  v.Field("_steeringInfo", c._steeringInfo);
  v.Field("_lastTurningTime", c._lastTurningTime);
  v.Field("_pressPoint", c._pressPoint);
  v.Field("_animationsHandler", c._animationsHandler);
  v.Field("_rigidbody", c._rigidbody);
}

namespace {
const engine::ComponentRegistration<SharkMovementController> kRegisterSharkMovementController(
    "SharkMovementController",
    [](engine::FieldVisitor& v, SharkMovementController& c) {
      v.Field("rotationMultiplier", c.rotationMultiplier);
      v.Field("joystickMovementRotationMultiplier", c.joystickMovementRotationMultiplier);
      v.Field("rotationSlerpSpeed", c.rotationSlerpSpeed);
      v.Field("turningAnimInputThreshold", c.turningAnimInputThreshold);
      v.Field("resetToForwardMovementDelay", c.resetToForwardMovementDelay);
      v.Field("useRigidbody", c.useRigidbody);
      v.Field("_joystickMovementEnabled", c._joystickMovementEnabled);
      v.Field("holdRadius", c.holdRadius);
      v.Field("followsSteeringSetting", c.followsSteeringSetting);
    },
    {{"EnableInput", &SharkMovementController::EnableInput},
     {"DisableInput", &SharkMovementController::DisableInput},
     {"EnableJoystickMovement", &SharkMovementController::EnableJoystickMovement},
     {"DisableJoystickMovement", &SharkMovementController::DisableJoystickMovement},
     {"UseHoldSteering", &SharkMovementController::UseHoldSteering},
     {"UseSwipeSteering", &SharkMovementController::UseSwipeSteering},
     {"ApplyStoredSteering", &SharkMovementController::ApplyStoredSteering},
     {"ResetSteeringInfo", &SharkMovementController::ResetSteeringInfo}},
    &SharkMovementController::VisitState);
}  // namespace

}  // namespace game
