#pragma once
// RawImage: a texture drawn in a widget's rectangle (camera captures).

#include <memory>

#include "platform/ui/graphic.h"

namespace engine {

class Texture;

class RawImage final : public Graphic {
 public:
  const char* TypeName() const override { return "RawImage"; }

  // The texture shown; empty draws a plain rectangle in the colour.
  std::shared_ptr<Texture> texture;
  // The part of the texture shown, in texture coordinates 0..1.
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
