#pragma once
// SpriteRenderer: a flat picture in the world (icons beside pop-up money).

#include <string>

#include "platform/rendering/renderer.h"

namespace engine {

class SpriteRenderer final : public Renderer {
 public:
  const char* TypeName() const override { return "SpriteRenderer"; }
  // Name of the sprite asset.
  std::string sprite;
  // Mirror the picture.
  bool flipX = false;
  bool flipY = false;

  // Tint, RGBA 0..1; the alpha fades the sprite.
  Color color() const { return _color; }
  void SetColor(const Color& color) { _color = color; }

 private:
  Color _color = Color::White();
};

}  // namespace engine
