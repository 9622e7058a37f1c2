/*
 * Derives direction and speed from how far the finger moved between two reports. A press records
 * the starting point, each update measures from the last recorded point and then moves it on, and
 * a release zeroes the direction. Updates without an accepted press are ignored.
 */
#include "input/direct_follow_input_manager.h"

#include "platform/input.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

using engine::Vector3;

void DirectFollowInputManager::InputProvider_OnFingerDown(Vector3 inputPosition) {
  if (!canGetInput) return;
  _currentInputPosition = inputPosition;
  _inputTrackPosition = inputPosition;
  isGettingInput = true;
  InvokeOnFingerDown();
}

void DirectFollowInputManager::InputProvider_OnFingerUpdate(Vector3 inputPosition) {
  if (!canGetInput || !isGettingInput) return;
  _currentInputPosition = inputPosition;
  Vector3 d = inputPosition - _inputTrackPosition;
  // Each axis is divided by its own screen side, so 108 pixels across a 1080-pixel width become
  // 0.1. Without this the distances stay in pixels and the same sensitivity gives a far longer
  // direction.
  if (considerScreenResolution) {
    d.x = input_math::OfScreen(d.x, engine::Screen::width());
    d.y = input_math::OfScreen(d.y, engine::Screen::height());
  }
  inputSpeed = input_math::PerSecond(engine::math::Magnitude(d), engine::Time::deltaTime());
  const Vector3 unit = input_math::Unit(d);
  // For d = (0.03, 0.04) in a 0.02 second frame, the speed is 0.05 / 0.02 = 2.5. With sensitivity
  // 10 the length is 25, and the unit vector (0.6, 0.8) gives the direction (15, 0, 20).
  const float length = inputSpeed * sensitivity;
  inputDirection = input_math::FiniteOrZero(Vector3(unit.x * length, 0.0f, unit.y * length));
  InvokeOnFingerUpdate();
  // Must come after d is computed; moved earlier, it would make every difference zero.
  _inputTrackPosition = inputPosition;
}

void DirectFollowInputManager::InputProvider_OnFingerUp(Vector3 /*inputPosition*/) {
  isGettingInput = false;
  inputDirection = Vector3{0.0f};
  InvokeOnFingerUp();
}

void DirectFollowInputManager::VisitState(engine::FieldVisitor& v, DirectFollowInputManager& c) {
  VisitSharedState(v, c);
  v.Field("_currentInputPosition", c._currentInputPosition);
  v.Field("_inputTrackPosition", c._inputTrackPosition);
}

namespace {
const engine::ComponentRegistration<DirectFollowInputManager> kRegisterDirectFollowInputManager(
    "DirectFollowInputManager",
    [](engine::FieldVisitor& v, DirectFollowInputManager& c) {
      AInputManager::VisitShared(v, c);
      v.Field("sensitivity", c.sensitivity);
    },
    {{"ResetInputManager", &DirectFollowInputManager::ResetInputManager}}, &DirectFollowInputManager::VisitState);
}  // namespace

}  // namespace game
