#pragma once
// What the event system tells the widget under a finger. A component takes part
// by deriving from one of the handler interfaces next to Behaviour.

#include "platform/math.h"

namespace engine {

class GameObject;

// One pointer's state for the call it is passed to; not to be kept.
struct PointerEventData {
  // The mouse is -1; a touch carries its finger id.
  int pointerId = -1;
  // Screen pixels now, and where the press began.
  Vector2 position{0.0f};
  Vector2 pressPosition{0.0f};
  // Movement since the previous frame, pixels.
  Vector2 delta{0.0f};
  // The top widget under the pointer now, or null.
  GameObject* pointerCurrentRaycast = nullptr;
  // The object that took the press, or null.
  GameObject* pointerPress = nullptr;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// A click is a press and a release over the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// Every frame the pointer moves while it holds a press on the handler.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
