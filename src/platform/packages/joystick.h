#pragma once
// Joystick: the on-screen stick. A finger pressed on its widget pulls the knob;
// the output is the knob's offset from the centre as a 2-vector of length at
// most 1. Drivers and tests may also set the output directly. The finger finds
// the stick through a graphic (its background image) on the same object.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Joystick final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IDragHandler {
 public:
  enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

  const char* TypeName() const override { return "Joystick"; }

  // How far the knob is drawn from the centre, as a fraction of the stick's radius.
  float handleRange = 1.0f;
  // Output below this length (0..1) reads as zero.
  float deadZone = 0.0f;
  // Which axes the stick reports.
  AxisOptions axisOptions = AxisOptions::Both;
  // Report -1, 0 or 1 on an axis instead of the exact value.
  bool snapX = false;
  bool snapY = false;
  // The knob widget moved with the finger; may be empty.
  Ref<RectTransform> handle;

  // The current output, each component -1..1.
  Vector2 Direction() const { return _input; }
  float Horizontal() const { return _input.x; }
  float Vertical() const { return _input.y; }
  // Sets the output as a finger would (clamped to length 1, dead zone applied).
  void SetInput(const Vector2& input);

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnDisable() override;

 private:
  void FromScreenPoint(const Vector2& point);
  void MoveHandle();
  Vector2 _input{0.0f};
};

}  // namespace engine
