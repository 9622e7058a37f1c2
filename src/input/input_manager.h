#pragma once
// InputManager: the one place that reads the raw pointer. Every frame it looks
// at the primary mouse button and the first touch and reports presses, drag
// steps, the on-screen joystick, releases and swipes through class-wide
// callbacks. Positions and deltas are screen pixels, x right, y up.
//
// The callbacks belong to the class: subscriptions made before a hub exists or
// kept after it is gone stay valid. A change to a callback's handlers while it
// is being delivered counts from the next delivery.

#include "core/event_handler.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/packages/joystick.h"
#include "platform/ref.h"

namespace game {

class InputManager : public engine::Behaviour {
 public:
  static engine::Ref<InputManager> Instance;

  // Every frame the pointer is held: (delta since the previous frame, position).
  static constinit HandlerList<engine::Vector3, engine::Vector3> OnPointerMove;
  // Every frame the pointer is held, after OnPointerMove, when a joystick is set.
  static constinit HandlerList<engine::Vector2> OnJoystickMove;
  // The frame of a press, with its position.
  static constinit HandlerList<engine::Vector3> OnClickStart;
  // The frame of a release, with its position.
  static constinit HandlerList<engine::Vector3> OnClickEnd;
  // After OnClickEnd when the release lies more than swipeTreshold from the press.
  static constinit HandlerList<engine::Vector3> OnSwipe;

  engine::Ref<engine::Joystick> joystick;  // the on-screen stick; none: no joystick reports
  float swipeTreshold = 1.0f;              // pixels the release must exceed from the press
  engine::Vector3 pointerPosition{0.0f};   // last position seen; zero after a release
  engine::Vector3 startPos{0.0f};          // position of the last press

  const char* TypeName() const override { return "InputManager"; }
  void Awake() override;
  void Update() override;
};

}  // namespace game
