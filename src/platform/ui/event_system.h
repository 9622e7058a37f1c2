#pragma once
// EventSystem: finds the widget under each finger (and the mouse) and tells it
// about presses, drags, releases and clicks; answers whether a finger is over
// the UI so that a tap on a button does not also steer the shark.
//
// Touches win over the mouse: while any touch is down the mouse is not read, so
// a driver that reports one finger both ways is not seen twice.

#include <vector>

#include "platform/engine.h"
#include "platform/ref.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Graphic;

class EventSystem final : public EngineSystem {
 public:
  // The engine's event system.
  static EventSystem& current();

  // Whether the pointer (-1 for the mouse, else a touch's finger id) is over a
  // widget that catches hits. A finger that is not on the screen is over nothing.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Widgets under a screen point in pixels, topmost first.
  std::vector<Graphic*> RaycastAll(const Vector2& screenPoint) const;

  // Delivers this frame's pointer events (runs after Update).
  void AfterUpdate() override;
  void BeforeSceneUnload() override { _pointers.clear(); }

 private:
  mutable std::vector<Graphic*> _graphics;  // look-up buffer kept from call to call
  struct Pointer {
    int id = -1;
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    Ref<GameObject> hit;    // top widget at the press
    Ref<GameObject> press;  // object that took the press (down or click handler)
    Ref<GameObject> click;  // click handler found at the press
    Ref<GameObject> drag;   // drag handler found at the press
    bool seen = false;      // reported this frame
  };

  Pointer* Find(int id);
  void Press(int id, const Vector2& position);
  void Move(int id, const Vector2& position);
  // Takes the position by value: callers pass the pointer's own position, and
  // the pointer is erased before the position is read.
  void Release(int id, Vector2 position, bool mayClick);
  GameObject* TopHit(const Vector2& position) const;
  PointerEventData Data(const Pointer& p) const;

  std::vector<Pointer> _pointers;
};

}  // namespace engine
