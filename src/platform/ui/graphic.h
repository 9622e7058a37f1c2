#pragma once
// Graphic: what Image, RawImage and Text share: a colour, whether the widget
// catches pointer hits, and the canvas it is drawn on.

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  const char* TypeName() const override { return "Graphic"; }

  // Whether the event system may find this widget under a finger.
  bool raycastTarget = true;

  // Tint, RGBA 0..1; the alpha also fades the widget.
  Color color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }

  // The rect transform on the same object, or null.
  RectTransform* rectTransform() const;
  // The nearest enabled canvas on this object or its parents, or null.
  Canvas* canvas() const;
  // The alpha the front end draws with: colour alpha times every canvas group above.
  float drawnAlpha() const;

 protected:
  Color _color = Color::White();
};

}  // namespace engine
