/*
 * Turns finger reports into a stick direction and speed measured from a movable centre. A down
 * fixes the centre and opens the gesture through isGettingInput, updates move finger and centre
 * and recompute the input, and an up closes it. Each handler finishes its own state before it
 * invokes the base callback, so listeners see the values of the current report. With
 * considerScreenResolution set, Start has to run before the first update, because it converts
 * joystickMaxDistance to real pixels.
 */
#include "input/continuous_dynamic_joystick_input_manager.h"

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace game {

using engine::Vector3;

void ContinuousDynamicJoystickInputManager::Awake() {
  AInputManager::Awake();
  for (engine::Image* image : {joystickBG.get(), knob.get()})
    if (image) image->gameObject().SetActive(useDebugImages);
}

void ContinuousDynamicJoystickInputManager::Start() {
  // Scales the field in place, so it must run once: 100 becomes 200 on a 2160-pixel-high screen,
  // and a second run would make it 400.
  if (considerScreenResolution) joystickMaxDistance *= static_cast<float>(engine::Screen::height()) / 1080.0f;
}

void ContinuousDynamicJoystickInputManager::InputProvider_OnFingerDown(Vector3 inputPosition) {
  if (!canGetInput) return;
  _joystickCenter = inputPosition;
  _joystickCurrentPosition = inputPosition;
  isGettingInput = true;
  PlaceDebugImages();
  InvokeOnFingerDown();
}

void ContinuousDynamicJoystickInputManager::InputProvider_OnFingerUpdate(Vector3 inputPosition) {
  // An update counts only after an accepted down; otherwise the offset would be taken from an old
  // centre.
  if (!canGetInput || !isGettingInput) return;
  _joystickCurrentPosition = inputPosition;
  const Vector3 offset = _joystickCurrentPosition - _joystickCenter;
  const float distance = engine::math::Magnitude(offset);
  // Kept from before the drag below, so it can exceed joystickMaxDistance.
  _distBetweenJoystickCenterAndCurrentPosition = distance;

  if (joystickMaxDistance > 0.0f) {
    // With a maximum of 100 and the finger 150 to the right, the centre moves 50 right and the
    // direction's x comes out as 1.
    if (distance >= joystickMaxDistance) _joystickCenter += input_math::Unit(offset) * (distance - joystickMaxDistance);
    inputDirection.x = (_joystickCurrentPosition.x - _joystickCenter.x) / joystickMaxDistance;
    inputDirection.z = (_joystickCurrentPosition.y - _joystickCenter.y) / joystickMaxDistance;
  } else {
    // A stick without travel is pushed all the way as soon as the finger moves:
    // the centre sits under the finger and the direction is the way it went.
    if (!_reportedNoTravel) {
      _reportedNoTravel = true;
      engine::Debug::LogWarning(gameObject().name() + ": joystickMaxDistance " + std::to_string(joystickMaxDistance) +
                                    " leaves the joystick no travel; it reads full tilt towards each move",
                                this);
    }
    const Vector3 way = input_math::Unit(offset);
    // The way is taken before this line because recentring wipes out the offset; the speed below
    // is then measured over zero length.
    _joystickCenter = _joystickCurrentPosition;
    inputDirection.x = way.x;
    inputDirection.z = way.y;
  }
  inputDirection = input_math::FiniteOrZero(inputDirection);
  inputSpeed = input_math::PerSecond(engine::math::Magnitude(_joystickCurrentPosition - _joystickCenter),
                                     engine::Time::deltaTime());
  PlaceDebugImages();
  InvokeOnFingerUpdate();
}

// Does not look at canGetInput, so a release still zeroes the direction when input was switched
// off during the drag.
void ContinuousDynamicJoystickInputManager::InputProvider_OnFingerUp(Vector3 /*inputPosition*/) {
  _distBetweenJoystickCenterAndCurrentPosition = 0.0f;
  isGettingInput = false;
  inputDirection = Vector3{0.0f};
  PlaceDebugImages();
  InvokeOnFingerUp();
}

void ContinuousDynamicJoystickInputManager::ResetInputManager() {
  AInputManager::ResetInputManager();
  _distBetweenJoystickCenterAndCurrentPosition = 0.0f;
}

void ContinuousDynamicJoystickInputManager::PlaceDebugImages() {
  if (!useDebugImages || !joystickBG || !knob) return;
  joystickBG->transform().SetPosition(_joystickCenter);
  knob->transform().SetPosition(_joystickCurrentPosition);
}

// Visits the gesture's running values, while the registration below visits the configured ones.
void ContinuousDynamicJoystickInputManager::VisitState(engine::FieldVisitor& v,
                                                       ContinuousDynamicJoystickInputManager& c) {
  VisitSharedState(v, c);
  v.Field("_joystickCenter", c._joystickCenter);
  v.Field("_joystickCurrentPosition", c._joystickCurrentPosition);
  v.Field("_distBetweenJoystickCenterAndCurrentPosition", c._distBetweenJoystickCenterAndCurrentPosition);
}

namespace {
const engine::ComponentRegistration<ContinuousDynamicJoystickInputManager> kRegisterJoystickManager(
    "ContinuousDynamicJoystickInputManager",
    [](engine::FieldVisitor& v, ContinuousDynamicJoystickInputManager& c) {
      AInputManager::VisitShared(v, c);
      v.Field("joystickBG", c.joystickBG);
      v.Field("knob", c.knob);
      v.Field("useDebugImages", c.useDebugImages);
      v.Field("joystickMaxDistance", c.joystickMaxDistance);
    },
    {{"ResetInputManager", &ContinuousDynamicJoystickInputManager::ResetInputManager}},
    &ContinuousDynamicJoystickInputManager::VisitState);
}  // namespace

}  // namespace game
