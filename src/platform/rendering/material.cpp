/*
 * Keeps a material's values in two arrays that run parallel to the shader's property list, one for
 * numbers and one for textures. Getters and setters turn a name and kind into an index through
 * Slot, then touch only the array for that kind. SetShader rebuilds both arrays, so an index is
 * good only until the shader changes.
 */
#include "platform/rendering/material.h"

#include "platform/log.h"
#include "platform/rendering/texture.h"

namespace engine {

namespace {
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
Vector4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

Material::Material(std::shared_ptr<const Shader> shader, std::string name) : name(std::move(name)) {
  SetShader(std::move(shader));
}

// Numbers are copied, while the shader and textures stay shared through their pointers. The set of
// warned names is left empty, so the copy logs its own misses.
Material::Material(const Material& other)
    : name(other.name + " (Instance)"),
      _shader(other._shader),
      _values(other._values),
      _textures(other._textures),
      _mainTextureOffset(other._mainTextureOffset),
      _mainTextureScale(other._mainTextureScale) {}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
  // The new arrays are built aside because the loop still reads the old values through the old
  // shader's order; the members are replaced only at the end.
  std::vector<Vector4> values;
  std::vector<std::shared_ptr<Texture>> textures;
  if (shader) {
    for (const auto& p : shader->properties()) {
      Vector4 v = p.defaultValue;
      std::shared_ptr<Texture> tex;
      if (_shader) {
        // A property with the same name but another kind falls back to the new shader's default.
        if (const auto* old = _shader->FindProperty(p.name); old && old->type == p.type) {
          const auto i = static_cast<size_t>(old - _shader->properties().data());
          v = _values[i];
          tex = _textures[i];
        }
      }
      // Both arrays grow for every property, whatever its kind, so one index fits either.
      values.push_back(v);
      textures.push_back(std::move(tex));
    }
  }
  _shader = std::move(shader);
  _values = std::move(values);
  _textures = std::move(textures);
}

bool Material::HasProperty(const std::string& property) const {
  return _shader && _shader->FindProperty(property) != nullptr;
}

int Material::Slot(const std::string& property, Shader::PropertyType type) const {
  const Shader::Property* p = _shader ? _shader->FindProperty(property) : nullptr;
  if (p && p->type == type) return static_cast<int>(p - _shader->properties().data());
  // The insert succeeds only the first time. The key is the name alone, so a miss for one kind
  // also silences later misses for another.
  if (_warned.insert(property).second) {
    Debug::LogWarning("Material '" + name + "' with shader '" + (_shader ? _shader->name() : std::string("none")) +
                      "' doesn't have a " + (p ? "property of that kind named " : "property ") + property);
  }
  return -1;
}

Color Material::GetColor(const std::string& property) const {
  const int i = Slot(property, Shader::PropertyType::Color);
  return i < 0 ? Color::Clear() : ToColor(_values[static_cast<size_t>(i)]);
}

void Material::SetColor(const std::string& property, const Color& color) {
  const int i = Slot(property, Shader::PropertyType::Color);
  if (i >= 0) _values[static_cast<size_t>(i)] = FromColor(color);
}

float Material::GetFloat(const std::string& property) const {
  const int i = Slot(property, Shader::PropertyType::Float);
  return i < 0 ? 0.0f : _values[static_cast<size_t>(i)].x;
}

void Material::SetFloat(const std::string& property, float value) {
  const int i = Slot(property, Shader::PropertyType::Float);
  // A float occupies x of its four-component slot, which is where GetFloat reads it.
  if (i >= 0) _values[static_cast<size_t>(i)] = {value, 0.0f, 0.0f, 0.0f};
}

Vector4 Material::GetVector(const std::string& property) const {
  const int i = Slot(property, Shader::PropertyType::Vector);
  return i < 0 ? Vector4(0.0f) : _values[static_cast<size_t>(i)];
}

void Material::SetVector(const std::string& property, const Vector4& value) {
  const int i = Slot(property, Shader::PropertyType::Vector);
  if (i >= 0) _values[static_cast<size_t>(i)] = value;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  const int i = Slot(property, Shader::PropertyType::Texture);
  return i < 0 ? nullptr : _textures[static_cast<size_t>(i)];
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
  const int i = Slot(property, Shader::PropertyType::Texture);
  if (i >= 0) _textures[static_cast<size_t>(i)] = std::move(texture);
}

}  // namespace engine
