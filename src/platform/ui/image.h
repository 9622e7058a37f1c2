#pragma once
// Image: a sprite drawn in a widget's rectangle, optionally filled only in part
// (progress bars, radial timers).

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

  const char* TypeName() const override { return "Image"; }

  // Name of the sprite asset; empty draws a plain rectangle in the colour.
  std::string sprite;
  // How the sprite covers the rectangle.
  Type type = Type::Simple;
  // Keep the sprite's width-to-height ratio inside the rectangle.
  bool preserveAspect = false;

  // Shown part of a Filled image, 0..1.
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = math::Clamp01(amount); }

 private:
  float _fillAmount = 1.0f;
};

}  // namespace engine
