/*
 * Derives direction and speed from the gap between the finger and a tracker that chases it. A down
 * puts the tracker on the finger and opens the gesture through isGettingInput, each accepted
 * update moves the tracker first and measures the gap that remains, and an up closes the gesture
 * with a zero direction.
 */
#include "input/smooth_follow_input_manager.h"

#include "platform/input.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace game {

using engine::Vector3;

void SmoothFollowInputManager::InputProvider_OnFingerDown(Vector3 inputPosition) {
  if (!canGetInput) return;
  _currentInputPosition = inputPosition;
  isGettingInput = true;
  PlaceDebugImages(inputPosition);
  InvokeOnFingerDown();
}

void SmoothFollowInputManager::InputProvider_OnFingerUpdate(Vector3 inputPosition) {
  if (!canGetInput || !isGettingInput) return;
  // At 0.02 s and sensitivity 20, t is 0.4: a finger 100 pixels ahead leaves a gap of 60. Without
  // the clamp, a frame longer than 0.05 s would throw the tracker past the finger and reverse the
  // direction.
  const float t = engine::math::Clamp01(engine::Time::deltaTime() * sensitivity);
  _currentInputPosition = _currentInputPosition + (inputPosition - _currentInputPosition) * t;
  Vector3 d = inputPosition - _currentInputPosition;
  if (considerScreenResolution) {
    d.x = input_math::OfScreen(d.x, engine::Screen::width());
    d.y = input_math::OfScreen(d.y, engine::Screen::height());
  }
  // Uses the same d as the direction, so considerScreenResolution changes the unit of the speed
  // too.
  inputSpeed = input_math::PerSecond(engine::math::Magnitude(d), engine::Time::deltaTime());
  // Screen y becomes z, since the direction lies in the horizontal plane.
  inputDirection = input_math::FiniteOrZero(Vector3(d.x, 0.0f, d.y));
  PlaceDebugImages(inputPosition);
  InvokeOnFingerUpdate();
}

void SmoothFollowInputManager::InputProvider_OnFingerUp(Vector3 inputPosition) {
  isGettingInput = false;
  // Closes the gap, so trackerPosition ends at the release point.
  _currentInputPosition = inputPosition;
  inputDirection = Vector3{0.0f};
  PlaceDebugImages(inputPosition);
  InvokeOnFingerUp();
}

void SmoothFollowInputManager::PlaceDebugImages(const Vector3& finger) {
  if (!useDebugImages || !inputCurrentPositionIndicator || !inputTrackerPositionIndicator) return;
  inputCurrentPositionIndicator->transform().SetPosition(finger);
  inputTrackerPositionIndicator->transform().SetPosition(_currentInputPosition);
}

void SmoothFollowInputManager::VisitState(engine::FieldVisitor& v, SmoothFollowInputManager& c) {
  VisitSharedState(v, c);
  v.Field("_currentInputPosition", c._currentInputPosition);
}

namespace {
const engine::ComponentRegistration<SmoothFollowInputManager> kRegisterSmoothFollowInputManager(
    "SmoothFollowInputManager",
    [](engine::FieldVisitor& v, SmoothFollowInputManager& c) {
      AInputManager::VisitShared(v, c);
      v.Field("inputCurrentPositionIndicator", c.inputCurrentPositionIndicator);
      v.Field("inputTrackerPositionIndicator", c.inputTrackerPositionIndicator);
      v.Field("useDebugImages", c.useDebugImages);
      v.Field("sensitivity", c.sensitivity);
    },
    {{"ResetInputManager", &SmoothFollowInputManager::ResetInputManager}}, &SmoothFollowInputManager::VisitState);
}  // namespace

}  // namespace game
