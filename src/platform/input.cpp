/*
 * Holds buttons and keys in three stages: pending, which the driver writes, then current and
 * previous, which the queries compare to find edges. Latch moves everything one stage along, so a
 * driver's change stays invisible until the next Latch. The static Input and Screen functions only
 * forward to the state the Engine holds.
 */
#include "platform/input.h"

#include "platform/engine.h"

namespace engine {

void InputState::SetMouseButton(int button, bool held) {
  if (button >= 0 && button < kButtons) _pendingButtons[static_cast<size_t>(button)] = held;
}

void InputState::SetKey(KeyCode key, bool held) {
  // None and Count are markers, not keys; the bitset has Count bits, so setting bit Count would
  // throw.
  if (key > KeyCode::None && key < KeyCode::Count) _pendingKeys.set(Index(key), held);
}

// Only the pending stage is cleared, so whatever is held now reports its up edge after the next
// Latch. The mouse position stays.
void InputState::Reset() {
  _pendingButtons = {};
  _pendingKeys.reset();
  _pendingTouches.clear();
}

void InputState::Latch() {
  // Previous is saved before current is overwritten, or no edge would ever show. A key held over
  // two latches gives down on the first and no edge on the second.
  _prevButtons = _buttons;
  _buttons = _pendingButtons;
  _prevKeys = _keys;
  _keys = _pendingKeys;
  _mouse = _pendingMouse;
  _touches = _pendingTouches;
  // A touch that ended or was cancelled is gone next frame unless the driver
  // says otherwise; a began touch becomes stationary.
  for (size_t i = 0; i < _pendingTouches.size();) {
    Touch& t = _pendingTouches[i];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // The next touch slides into place i, so i is not advanced.
      _pendingTouches.erase(_pendingTouches.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    t.phase = TouchPhase::Stationary;
    // Without this, one movement would be reported again each frame until the driver sends new
    // touches.
    t.deltaPosition = Vector2(0.0f);
    ++i;
  }
}

bool InputState::GetMouseButton(int button) const {
  return button >= 0 && button < kButtons && _buttons[static_cast<size_t>(button)];
}
bool InputState::GetMouseButtonDown(int button) const {
  return button >= 0 && button < kButtons && _buttons[static_cast<size_t>(button)] &&
         !_prevButtons[static_cast<size_t>(button)];
}
bool InputState::GetMouseButtonUp(int button) const {
  return button >= 0 && button < kButtons && !_buttons[static_cast<size_t>(button)] &&
         _prevButtons[static_cast<size_t>(button)];
}

namespace {
InputState& I() { return Engine::Get().input(); }
}  // namespace

bool Input::GetMouseButton(int button) { return I().GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return I().GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return I().GetMouseButtonUp(button); }
Vector3 Input::mousePosition() {
  const Vector2 p = I().mousePosition();
  return {p.x, p.y, 0.0f};
}
int Input::touchCount() { return static_cast<int>(I().touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = I().touches();
  // The default touch has phase Began and finger 0, so check touchCount before trusting the
  // result.
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[static_cast<size_t>(index)];
}
bool Input::GetKey(KeyCode key) { return I().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return I().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return I().GetKeyUp(key); }

int Screen::width() { return Engine::Get().screen().width; }
int Screen::height() { return Engine::Get().screen().height; }
Rect Screen::safeArea() { return Engine::Get().screen().safeArea; }
float Screen::dpi() { return Engine::Get().screen().dpi; }

}  // namespace engine
