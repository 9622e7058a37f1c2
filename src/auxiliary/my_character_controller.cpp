/*
 * Turns pointer movement into a sideways slide and a yaw lean. While enabled it listens to the
 * input manager; each move goes through RoadStep, which slides the object within the track limits
 * and asks for a lean, or counts down to straightening up when the pointer rests. All turns pass
 * through TurnTo, so at most one rotation tween runs at a time. The start and stop input events
 * switch the rotation and position flags, which gate both effects.
 */
#include "auxiliary/my_character_controller.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "input/input_manager.h"
#include "platform/input.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "platform/tween/tweens.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

// Keeps the configured values, because the flags and the delay are overwritten during play and
// restored from these copies.
void MyCharacterController::Awake() {
  initialRotationResetSmoothnessDelay = rotationResetSmoothnessDelay;
  initialRotationBool = rotation;
  initialPositionBool = position;
  _initialPos = transform().position();
  _initialRot = transform().eulerAngles();
}

void MyCharacterController::OnEnable() {
  InputManager::OnPointerMove.Add<&MyCharacterController::InputManager_OnPointerMove>(this);
  EventManager::Get<StartUserInput>().AddListener<&MyCharacterController::EnableInput>(this);
  EventManager::Get<StopUserInput>().AddListener<&MyCharacterController::DisableInput>(this);
}

// Mirrors OnEnable entry by entry; a listener left behind would still be called on a disabled
// object.
void MyCharacterController::OnDisable() {
  InputManager::OnPointerMove.Remove<&MyCharacterController::InputManager_OnPointerMove>(this);
  EventManager::Get<StartUserInput>().RemoveListener<&MyCharacterController::EnableInput>(this);
  EventManager::Get<StopUserInput>().RemoveListener<&MyCharacterController::DisableInput>(this);
}

// Restores the configured flags instead of setting both to true, so a controller set up without
// leaning stays that way.
void MyCharacterController::EnableInput() {
  rotation = initialRotationBool;
  position = initialPositionBool;
}

void MyCharacterController::DisableInput() {
  rotation = false;
  position = false;
}

void MyCharacterController::InputManager_OnPointerMove(Vector3 deltaPos, Vector3 /*pointerPos*/) {
  if (invertControls) deltaPos = -deltaPos;
  RoadStep(Vector2(deltaPos.x, deltaPos.y));
}

void MyCharacterController::RoadStep(Vector2 offset) {
  // Compares the squared length, which avoids a square root: 1e-10 means a move shorter than
  // 0.00001 counts as resting.
  if (offset.x * offset.x + offset.y * offset.y < 1e-10f) {
    if (!rotation) return;
    // Counts down only on resting calls; a delay of 0.2 s at 0.02 s per call lasts about ten of
    // them.
    rotationResetSmoothnessDelay -= engine::Time::deltaTime();
    if (rotationResetSmoothnessDelay <= 0.0f) ReturnLean();
    return;
  }
  // Any real movement restarts the full delay, so short pauses in a drag do not straighten the
  // object.
  rotationResetSmoothnessDelay = initialRotationResetSmoothnessDelay;
  if (rotation) Lean(offset.x);
  engine::Transform& t = transform();
  const Vector3 p = t.localPosition();
  // The target is clamped, not the step: from x 1, an offset of 10 at sensitivity 5 and 0.02 s
  // aims at 2, which a limit of 1.5 cuts to 1.5.
  const float targetX = engine::math::Clamp(offset.x * dragSensitivity * engine::Time::deltaTime() + p.x,
                                            -trackOffsetLimit, trackOffsetLimit);
  // Covers only a share of the way per call: with lerpSpeed 0.25, going from 1 towards 1.5 gives
  // 1.125.
  if (position) t.SetLocalPosition(engine::math::Lerp(p, Vector3(targetX, p.y, p.z), engine::math::Clamp01(lerpSpeed)));
}

// A sensitivity of 2 and an offset of 30 ask for 60 degrees, which a limit of 45 cuts to 45.
void MyCharacterController::Lean(float offset) {
  TurnTo(engine::math::Clamp(rotationSensitivity * offset, -rotationOffsetLimit, rotationOffsetLimit), 0.5f);
}

void MyCharacterController::ReturnLean() { TurnTo(0.0f, rotationResetDuration); }

void MyCharacterController::TurnTo(float leanDegrees, float duration) {
  // A tween takes its first step in the frame after it is made, so one made
  // again every frame would never move: a drag or a rest that keeps asking for
  // the same lean lets the running tween go on.
  if (_rotationTween.IsActive() && leanDegrees == _leanTarget) return;
  // The old tween must stop first, or two would drive the same rotation.
  _rotationTween.Kill();
  _leanTarget = leanDegrees;
  _rotationTween = engine::Tweens::LocalRotate(transform(), Vector3(0.0f, leanDegrees, 0.0f), duration);
}

void MyCharacterController::Update() {
  // Letting go straightens the object at once, without waiting for the resting delay.
  if (engine::Input::GetMouseButtonUp(0) && rotation) ReturnLean();
}

void MyCharacterController::VisitState(engine::FieldVisitor& v, MyCharacterController& c) {
  v.Field("initialRotationResetSmoothnessDelay", c.initialRotationResetSmoothnessDelay);
  v.Field("initialRotationBool", c.initialRotationBool);
  v.Field("initialPositionBool", c.initialPositionBool);
  v.Field("_initialPos", c._initialPos);
  v.Field("_initialRot", c._initialRot);
}

namespace {
const engine::ComponentRegistration<MyCharacterController> kRegisterMyCharacterController(
    "MyCharacterController",
    [](engine::FieldVisitor& v, MyCharacterController& c) {
      v.Field("dragSensitivity", c.dragSensitivity);
      v.Field("lerpSpeed", c.lerpSpeed);
      v.Field("trackOffsetLimit", c.trackOffsetLimit);
      v.Field("rotation", c.rotation);
      v.Field("position", c.position);
      v.Field("rotationSensitivity", c.rotationSensitivity);
      v.Field("rotationOffsetLimit", c.rotationOffsetLimit);
      v.Field("rotationResetDuration", c.rotationResetDuration);
      v.Field("rotationResetSmoothnessDelay", c.rotationResetSmoothnessDelay);
      v.Field("invertControls", c.invertControls);
    },
    {{"EnableInput", &MyCharacterController::EnableInput}, {"DisableInput", &MyCharacterController::DisableInput}},
    &MyCharacterController::VisitState);
}  // namespace

}  // namespace game
