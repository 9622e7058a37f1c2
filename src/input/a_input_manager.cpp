#include "input/a_input_manager.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void AInputManager::Awake() {
  _inputProvider = GetComponent<AInputProvider>();
  if (!_inputProvider) engine::Debug::Log("Input Provider Is Missing!", this);
}

void AInputManager::OnEnable() {
  AInputProvider* provider = _inputProvider.get();
  if (!provider) return;
  // The handlers are pure virtual in this class, so subscribing through the base still reaches the
  // variant's override.
  provider->OnFingerDown.Add<&AInputManager::InputProvider_OnFingerDown>(this);
  provider->OnFingerUpdate.Add<&AInputManager::InputProvider_OnFingerUpdate>(this);
  provider->OnFingerUp.Add<&AInputManager::InputProvider_OnFingerUp>(this);
}

// Removes the same three handlers that OnEnable adds; keep the two lists matched, or a disabled
// manager would go on hearing reports and enabling it again would add a handler twice.
void AInputManager::OnDisable() {
  AInputProvider* provider = _inputProvider.get();
  if (!provider) return;
  provider->OnFingerDown.Remove<&AInputManager::InputProvider_OnFingerDown>(this);
  provider->OnFingerUpdate.Remove<&AInputManager::InputProvider_OnFingerUpdate>(this);
  provider->OnFingerUp.Remove<&AInputManager::InputProvider_OnFingerUp>(this);
}

void AInputManager::SetCanGetInput(bool value) { canGetInput = value; }

// Leaves canGetInput and the subscriptions alone. With isGettingInput false, a variant that checks
// it ignores updates until the next press.
void AInputManager::ResetInputManager() {
  isGettingInput = false;
  inputDirection = engine::Vector3{0.0f};
  inputSpeed = 0.0f;
}

void AInputManager::InvokeOnFingerDown() {
  if (!OnFingerDown.empty()) OnFingerDown.Invoke();
}
void AInputManager::InvokeOnFingerUpdate() {
  if (!OnFingerUpdate.empty()) OnFingerUpdate.Invoke();
}
void AInputManager::InvokeOnFingerUp() {
  if (!OnFingerUp.empty()) OnFingerUp.Invoke();
}

void AInputManager::VisitShared(engine::FieldVisitor& v, AInputManager& c) {
  v.Field("canGetInput", c.canGetInput);
  v.Field("considerScreenResolution", c.considerScreenResolution);
}

void AInputManager::VisitSharedState(engine::FieldVisitor& v, AInputManager& c) {
  v.Field("_inputProvider", c._inputProvider);
  v.Field("isGettingInput", c.isGettingInput);
  v.Field("inputDirection", c.inputDirection);
  v.Field("inputSpeed", c.inputSpeed);
}

namespace input_math {

engine::Vector3 Unit(const engine::Vector3& v) {
  const float length = engine::math::Magnitude(v);
  // The negated comparison also catches NaN, which fails every comparison. A normal vector such as
  // (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
  if (!(length >= 0.00001f) || !std::isfinite(length)) return engine::Vector3{0.0f};
  return v / length;
}

float PerSecond(float distance, float seconds) {
  if (!(seconds > 0.0f)) return 0.0f;
  const float speed = distance / seconds;
  // A very short time can overflow the quotient to infinity, which is reported as 0. An ordinary
  // 0.05 in 0.02 seconds gives 2.5.
  return std::isfinite(speed) ? speed : 0.0f;
}

float OfScreen(float pixels, int side) { return side > 0 ? pixels / static_cast<float>(side) : 0.0f; }

bool IsFinite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

engine::Vector3 FiniteOrZero(const engine::Vector3& v) { return IsFinite(v) ? v : engine::Vector3{0.0f}; }

}  // namespace input_math

namespace {
const engine::ComponentRegistration<AInputManager> kRegisterAInputManager(
    "AInputManager", &AInputManager::VisitShared,
    {{"ResetInputManager", &AInputManager::ResetInputManager}, {"SetCanGetInput", &AInputManager::SetCanGetInput}},
    &AInputManager::VisitSharedState);
}  // namespace

}  // namespace game
