#pragma once
// AInputProvider: where a character's own input scheme hears about the finger.
// A provider only reports down, update and up with a screen position (pixels,
// x right, y up); what the motion means is the input manager's business.

#include "core/event_handler.h"
#include "platform/component.h"
#include "platform/math.h"

namespace game {

class AInputProvider : public engine::Behaviour {
 public:
  bool considerFingerOverUI = false;  // a press that begins on a UI element is not reported

  // Raised by the provider with the finger's screen position.
  HandlerList<engine::Vector3> OnFingerDown;
  HandlerList<engine::Vector3> OnFingerUpdate;
  HandlerList<engine::Vector3> OnFingerUp;

  void InvokeOnFingerDown(engine::Vector3 inputPosition);
  void InvokeOnFingerUpdate(engine::Vector3 inputPosition);
  void InvokeOnFingerUp(engine::Vector3 inputPosition);
};

}  // namespace game
