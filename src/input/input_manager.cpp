/*
 * Polls the mouse and the first touch each frame and turns them into class-wide callbacks. The
 * press, hold and release blocks are separate tests in that order, so one frame can raise more
 * than one kind of report. pointerPosition and startPos carry the state between them: the press
 * sets both, the hold moves the first, and the release compares them for a swipe.
 */
#include "input/input_manager.h"

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/serialization/registry.h"

namespace game {

using engine::Input;
using engine::TouchPhase;
using engine::Vector3;

engine::Ref<InputManager> InputManager::Instance;
// constinit guarantees initialisation before any dynamic initialiser runs, so code in other files
// can subscribe during its own static start-up.
constinit HandlerList<Vector3, Vector3> InputManager::OnPointerMove;
constinit HandlerList<engine::Vector2> InputManager::OnJoystickMove;
constinit HandlerList<Vector3> InputManager::OnClickStart;
constinit HandlerList<Vector3> InputManager::OnClickEnd;
constinit HandlerList<Vector3> InputManager::OnSwipe;

namespace {
Vector3 Flat(const engine::Vector2& v) { return {v.x, v.y, 0.0f}; }
}  // namespace

void InputManager::Awake() {
  // The first instance stays; a later one destroys its own object and leaves Instance alone.
  if (Instance) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  Instance = this;
}

void InputManager::Update() {
  // Only the first finger steers; the others are ignored.
  const int touchCount = Input::touchCount();
  const engine::Touch first = touchCount > 0 ? Input::GetTouch(0) : engine::Touch{};
  const bool touching = touchCount > 0;

  if (Input::GetMouseButtonDown(0) || (touching && first.phase == TouchPhase::Began)) {
    const Vector3 press = touching ? Flat(first.position) : Input::mousePosition();
    pointerPosition = press;
    startPos = press;
    if (!OnClickStart.empty()) OnClickStart.Invoke(startPos);
  }

  if (Input::GetMouseButton(0) ||
      (touching && (first.phase == TouchPhase::Moved || first.phase == TouchPhase::Stationary))) {
    Vector3 delta;
    if (touching) {
      delta = Flat(first.deltaPosition);
      pointerPosition = Flat(first.position);
    } else {
      const Vector3 mouse = Input::mousePosition();
      // In the press frame pointerPosition already equals the mouse, so the first mouse delta is
      // zero instead of a jump from the last release.
      delta = mouse - pointerPosition;
      pointerPosition = mouse;
    }
    if (!OnPointerMove.empty()) OnPointerMove.Invoke(delta, pointerPosition);
    if (joystick && !OnJoystickMove.empty()) OnJoystickMove.Invoke(joystick->Direction());
  }

  // A cancelled touch is no release: it raises nothing and keeps the position.
  if (Input::GetMouseButtonUp(0) || (touching && first.phase == TouchPhase::Ended)) {
    pointerPosition = touching ? Flat(first.position) : Input::mousePosition();
    if (!OnClickEnd.empty()) OnClickEnd.Invoke(pointerPosition);
    // A press at (100, 200) released at (103, 204) lies 5 pixels away, which passes a threshold of
    // 1 and reports (3, 4, 0).
    if (swipeTreshold < engine::math::Distance(pointerPosition, startPos) && !OnSwipe.empty())
      OnSwipe.Invoke(pointerPosition - startPos);
    // Cleared last because the callbacks and the swipe test above still need the release position.
    pointerPosition = Vector3{0.0f};
  }
}

namespace {
const engine::ComponentRegistration<InputManager> kRegisterInputManager("InputManager",
                                                                        [](engine::FieldVisitor& v, InputManager& c) {
                                                                          v.Field("joystick", c.joystick);
                                                                          v.Field("swipeTreshold", c.swipeTreshold);
                                                                        });
}  // namespace

}  // namespace game
