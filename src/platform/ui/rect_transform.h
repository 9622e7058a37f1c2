#pragma once
// RectTransform: the layout of a UI widget inside its parent's rectangle.
//
// The widget's pose still lives in its Transform: under a screen-space canvas a
// widget's world position is its pivot in screen pixels, so tweens and game code
// may move it either through the Transform or through anchoredPosition. The
// layout (anchors, pivot, size, anchored position) is kept here and written into
// the Transform's local position whenever the rectangle is read; a move made
// through the Transform since then is taken over as the new anchored position.

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class RectTransform final : public Component {
 public:
  const char* TypeName() const override { return "RectTransform"; }

  // Lower-left anchor as a fraction of the parent's rectangle (0..1 per axis).
  Vector2 anchorMin{0.5f, 0.5f};
  // Upper-right anchor as a fraction of the parent's rectangle.
  Vector2 anchorMax{0.5f, 0.5f};
  // The point the widget is placed and scaled about, as a fraction of its own size.
  Vector2 pivot{0.5f, 0.5f};
  // Size beyond the anchors' span, in the parent's units (the size itself when the
  // anchors meet).
  Vector2 sizeDelta{100.0f, 100.0f};

  // Pivot position relative to the anchors' reference point, in the parent's units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(const Vector2& position);

  // The widget's rectangle in its own local units, with the pivot at the origin.
  Rect rect() const;
  // The four corners in world space (screen pixels under an overlay canvas):
  // lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  // The smallest screen-pixel rectangle holding the widget under an overlay canvas
  // (its world-plane rectangle under a world canvas).
  Rect GetScreenRect() const;
  // Whether a screen point in pixels lies on the widget.
  bool ContainsScreenPoint(const Vector2& point) const;

  // Sets the size along one axis from the current anchors (0 = x, 1 = y).
  void SetSizeWithCurrentAnchors(int axis, float size);

 private:
  // The parent's rectangle in the parent's local units; false when there is no
  // parent widget.
  bool ParentRect(Rect& out) const;
  // Writes the layout into the Transform (and, for a root overlay canvas, makes
  // the canvas cover the screen). Returns the widget's local rectangle.
  Rect Sync() const;

  mutable Vector2 _anchoredPosition{0.0f};
  mutable Vector3 _appliedLocal{0.0f};
  mutable bool _applied = false;
};

}  // namespace engine
