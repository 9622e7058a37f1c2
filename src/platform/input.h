#pragma once
// Input state of the frame: mouse, touches, keys, and the screen.
//
// A driver (the headless runner, the desktop front end, a test) sets the raw
// state at any time through InputState's setters; at step 3 of the frame the
// engine latches it, and the static Input facade then reports down / up edges
// for exactly that one frame.

#include <array>
#include <bitset>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.0f};       // pixels, x right, y up
  Vector2 deltaPosition{0.0f};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
  None = 0,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftAlt,
  RightAlt,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Count
};

class InputState {
 public:
  // --- what a driver sets ----------------------------------------------
  void SetMousePosition(const Vector2& pixels) { _pendingMouse = pixels; }
  void SetMouseButton(int button, bool held);
  void SetKey(KeyCode key, bool held);
  // The touches of the coming frame, with their phases as the driver saw them.
  void SetTouches(std::vector<Touch> touches) { _pendingTouches = std::move(touches); }
  // One finger, or none, for the coming frame, in the list kept from frame to
  // frame: a player made of code that calls these every frame allocates nothing.
  void SetTouch(const Touch& touch) { _pendingTouches.assign(1, touch); }
  void ClearTouches() { _pendingTouches.clear(); }
  // Releases everything (buttons, keys, touches) for the coming frame.
  void Reset();

  // --- latched by the engine at step 3 ---------------------------------
  void Latch();

  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return _mouse; }
  const std::vector<Touch>& touches() const { return _touches; }
  bool GetKey(KeyCode key) const { return _keys.test(Index(key)); }
  bool GetKeyDown(KeyCode key) const { return _keys.test(Index(key)) && !_prevKeys.test(Index(key)); }
  bool GetKeyUp(KeyCode key) const { return !_keys.test(Index(key)) && _prevKeys.test(Index(key)); }

 private:
  static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
  static constexpr int kButtons = 3;
  std::array<bool, kButtons> _pendingButtons{};
  std::array<bool, kButtons> _buttons{};
  std::array<bool, kButtons> _prevButtons{};
  std::bitset<static_cast<size_t>(KeyCode::Count)> _pendingKeys, _keys, _prevKeys;
  Vector2 _pendingMouse{0.0f}, _mouse{0.0f};
  std::vector<Touch> _pendingTouches, _touches;
};

class Input {
 public:
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels; z is always 0.
  static Vector3 mousePosition();
  static int touchCount();
  // The touch at `index`; a default touch past the end.
  static Touch GetTouch(int index);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
};

// The screen's size in pixels and its safe area (the part no notch covers).
struct ScreenState {
  int width = 1080;
  int height = 1920;
  Rect safeArea{0, 0, 1080, 1920};
  float dpi = 440.0f;
  void SetSize(int w, int h) {
    width = w;
    height = h;
    safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
};

class Screen {
 public:
  static int width();
  static int height();
  static Rect safeArea();
  static float dpi();
};

}  // namespace engine
