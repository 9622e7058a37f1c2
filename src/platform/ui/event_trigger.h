#pragma once
// EventTrigger: pointer handlers wired up in a scene file. A press, release or
// click on the widget runs the bindings listed for it, so that a designer can
// make any image react without a component of its own.

#include <vector>

#include "platform/component.h"
#include "platform/serialization/binding.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class EventTrigger final : public Behaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler {
 public:
  const char* TypeName() const override { return "EventTrigger"; }

  // Run when a finger goes down on the widget.
  std::vector<Binding> onPointerDown;
  // Run when the finger that pressed the widget comes up.
  std::vector<Binding> onPointerUp;
  // Run on a press and release over the widget.
  std::vector<Binding> onPointerClick;

  void OnPointerDown(const PointerEventData&) override { InvokeAll(onPointerDown); }
  void OnPointerUp(const PointerEventData&) override { InvokeAll(onPointerUp); }
  void OnPointerClick(const PointerEventData&) override { InvokeAll(onPointerClick); }
};

}  // namespace engine
