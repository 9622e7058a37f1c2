#include "input/a_input_provider.h"

#include "platform/serialization/registry.h"

namespace game {

void AInputProvider::InvokeOnFingerDown(engine::Vector3 inputPosition) {
  if (!OnFingerDown.empty()) OnFingerDown.Invoke(inputPosition);
}

void AInputProvider::InvokeOnFingerUpdate(engine::Vector3 inputPosition) {
  if (!OnFingerUpdate.empty()) OnFingerUpdate.Invoke(inputPosition);
}

void AInputProvider::InvokeOnFingerUp(engine::Vector3 inputPosition) {
  if (!OnFingerUp.empty()) OnFingerUp.Invoke(inputPosition);
}

namespace {
const engine::ComponentRegistration<AInputProvider> kRegisterAInputProvider(
    "AInputProvider",
    [](engine::FieldVisitor& v, AInputProvider& c) { v.Field("considerFingerOverUI", c.considerFingerOverUI); });
}  // namespace

}  // namespace game
