/*
 * Turns pointer positions, or a vector set directly, into the stick's output and moves the knob to
 * match. Press and drag share one path: the screen point is scaled by the widget's half size,
 * SetInput shapes it, and MoveHandle draws the result.
 */
#include "platform/packages/joystick.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {
float Snap(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
}  // namespace

void Joystick::SetInput(const Vector2& input) {
  Vector2 v = input;
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = Vector2(0.0f);
  if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
  // Measured after the unused axis is dropped: with Horizontal and a dead zone of 0.2, (0.1, 0.9)
  // has length 0.1 and reads as zero.
  const float len = glm::length(v);
  if (len <= deadZone || len == 0.0f) {
    v = Vector2(0.0f);
  } else if (len > 1.0f) {
    v /= len;
  }
  // Snapping follows the dead zone, so a tilt inside it stays 0 instead of jumping to 1.
  if (snapX) v.x = Snap(v.x);
  if (snapY) v.y = Snap(v.y);
  _input = v;
  MoveHandle();
}

void Joystick::FromScreenPoint(const Vector2& point) {
  const auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->GetScreenRect();
  const Vector2 radius{r.width * 0.5f, r.height * 0.5f};
  // A collapsed widget would mean dividing by zero; the last output stays.
  if (radius.x <= 0.0f || radius.y <= 0.0f) return;
  SetInput((point - r.center()) / radius);
}

void Joystick::MoveHandle() {
  RectTransform* knob = handle.get();
  const auto* rt = GetComponent<RectTransform>();
  if (!knob || !rt) return;
  const Rect r = rt->rect();
  knob->SetAnchoredPosition({_input.x * r.width * 0.5f * handleRange, _input.y * r.height * 0.5f * handleRange});
}

void Joystick::OnPointerDown(const PointerEventData& eventData) { FromScreenPoint(eventData.position); }

void Joystick::OnDrag(const PointerEventData& eventData) { FromScreenPoint(eventData.position); }

void Joystick::OnPointerUp(const PointerEventData&) { SetInput(Vector2(0.0f)); }

void Joystick::OnDisable() {
  // The knob goes back to the centre with the output, or it would show a tilt
  // the stick no longer reports when it comes back.
  _input = Vector2(0.0f);
  MoveHandle();
}

}  // namespace engine
