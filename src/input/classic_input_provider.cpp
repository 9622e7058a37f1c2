/*
 * Turns the primary button's state into the provider's finger reports, dropping the frame's report
 * when the first touch has just landed on UI and considerFingerOverUI is set.
 */
#include "input/classic_input_provider.h"

#include "platform/input.h"
#include "platform/serialization/registry.h"
#include "platform/ui/event_system.h"

namespace game {

using engine::Input;

bool ClassicInputProvider::IsPointerOverUI() {
  // Without a touch there is no finger id to test, so a plain mouse press is never held back.
  if (Input::touchCount() == 0) return false;
  const engine::Touch first = Input::GetTouch(0);
  if (first.phase != engine::TouchPhase::Began) return false;
  return engine::EventSystem::current().IsPointerOverGameObject(first.fingerId);
}

void ClassicInputProvider::Update() {
  const bool overUI = considerFingerOverUI && IsPointerOverUI();
  if (overUI) return;
  // The button also counts as held in the frame it goes down, so the down test has to come first.
  if (Input::GetMouseButtonDown(0))
    InvokeOnFingerDown(Input::mousePosition());
  else if (Input::GetMouseButton(0))
    InvokeOnFingerUpdate(Input::mousePosition());
  else if (Input::GetMouseButtonUp(0))
    InvokeOnFingerUp(Input::mousePosition());
}

namespace {
const engine::ComponentRegistration<ClassicInputProvider> kRegisterClassicInputProvider(
    "ClassicInputProvider",
    [](engine::FieldVisitor& v, ClassicInputProvider& c) { v.Field("considerFingerOverUI", c.considerFingerOverUI); });
}  // namespace

}  // namespace game
