#pragma once
// Shader: the list of named properties a material made with it carries, with
// their kinds and defaults. Drawing is the front end's business; the game only
// reads and writes the properties.

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

class Shader {
 public:
  enum class PropertyType { Color = 0, Float = 1, Vector = 2, Texture = 3 };
  struct Property {
    std::string name;
    PropertyType type = PropertyType::Float;
    // The value a new material starts with (a colour is stored as r, g, b, a).
    Vector4 defaultValue{0.0f};
  };

  Shader(std::string name, std::vector<Property> properties);

  const std::string& name() const { return _name; }
  const std::vector<Property>& properties() const { return _properties; }
  // The property of that name, or null.
  const Property* FindProperty(const std::string& name) const;

  // A shader by name: the built-in ones ("Standard", "Unlit/Color", "Custom/Outline",
  // "Sprites/Default", "UI/Default", "Text/Outlined") and any added
  // with Add. Null (and a logged error) for an unknown name.
  static std::shared_ptr<const Shader> Find(const std::string& name);
  // Adds or replaces a shader by its name.
  static void Add(std::shared_ptr<const Shader> shader);

 private:
  std::string _name;
  std::vector<Property> _properties;
};

}  // namespace engine
