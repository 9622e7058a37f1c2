#pragma once
// Material: a shader and the values of its named properties. Materials are
// shared assets: every renderer that lists the same material draws with the
// same values, until one of them asks for its own copy (Renderer::material).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rendering/shader.h"

namespace engine {

class Texture;

class Material {
 public:
  // A material with the shader's defaults; a null shader declares nothing.
  explicit Material(std::shared_ptr<const Shader> shader, std::string name = "");
  // A copy carries the same values and is named "<name> (Instance)".
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  // Name shown in logs and the inspector.
  std::string name;

  const std::shared_ptr<const Shader>& shader() const { return _shader; }
  // Changes the shader; properties both shaders declare keep their values.
  void SetShader(std::shared_ptr<const Shader> shader);

  // Whether the shader declares a property of this name.
  bool HasProperty(const std::string& property) const;
  // Reading or writing a property the shader does not declare (or of another
  // kind) changes nothing, returns the zero value and logs once per name.
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, const Color& color);
  float GetFloat(const std::string& property) const;
  void SetFloat(const std::string& property, float value);
  Vector4 GetVector(const std::string& property) const;
  void SetVector(const std::string& property, const Vector4& value);
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);

  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& color) { SetColor("_Color", color); }
  // Shift and tiling of the main texture, in texture units.
  Vector2 mainTextureOffset() const { return _mainTextureOffset; }
  void SetMainTextureOffset(const Vector2& offset) { _mainTextureOffset = offset; }
  Vector2 mainTextureScale() const { return _mainTextureScale; }
  void SetMainTextureScale(const Vector2& scale) { _mainTextureScale = scale; }

 private:
  // Index of a declared property of that kind, or -1 (logged once per name).
  int Slot(const std::string& property, Shader::PropertyType type) const;

  std::shared_ptr<const Shader> _shader;
  std::vector<Vector4> _values;                     // by the shader's property order
  std::vector<std::shared_ptr<Texture>> _textures;  // by the shader's property order
  Vector2 _mainTextureOffset{0.0f};
  Vector2 _mainTextureScale{1.0f};
  mutable std::set<std::string> _warned;
};

}  // namespace engine
