#pragma once
// Text: a line or block of text in a widget (HUD numbers, pop-up money).

#include <memory>
#include <string>

#include "platform/ui/graphic.h"

namespace engine {

class Material;

class Text final : public Graphic {
 public:
  enum class Alignment { Left = 0, Center = 1, Right = 2 };

  const char* TypeName() const override { return "Text"; }

  // Glyph height in the parent's units.
  float fontSize = 36.0f;
  // Horizontal placement inside the rectangle.
  Alignment alignment = Alignment::Center;
  // The font material shared by every text drawn with it (outline, glow).
  std::shared_ptr<Material> fontSharedMaterial;

  // The shown string, UTF-8.
  const std::string& text() const { return _text; }
  void SetText(const std::string& value) { _text = value; }

 private:
  std::string _text;
};

}  // namespace engine
