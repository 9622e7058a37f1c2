/*
 * Holds one table of shaders by name, filled with the built-in ones on first use. Find and Add
 * work on that same table, so an added shader is found by later calls and takes the place of one
 * with the same name. Code that already holds a replaced shader keeps the old one alive through
 * its shared pointer.
 */
#include "platform/rendering/shader.h"

#include <map>

#include "platform/log.h"

namespace engine {

namespace {

using P = Shader::Property;
using T = Shader::PropertyType;

std::map<std::string, std::shared_ptr<const Shader>>& Library() {
  // The lambda runs once, on the first call, so the built-in shaders are there even for a caller
  // that runs during static initialisation.
  static std::map<std::string, std::shared_ptr<const Shader>> library = [] {
    std::map<std::string, std::shared_ptr<const Shader>> m;
    auto add = [&m](std::string name, std::vector<P> props) {
      auto s = std::make_shared<const Shader>(name, std::move(props));
      m[name] = s;
    };
    const Vector4 white{1, 1, 1, 1};
    add("Standard", {{"_Color", T::Color, white},
                     {"_MainTex", T::Texture, {}},
                     {"_Glossiness", T::Float, {0.5f, 0, 0, 0}},
                     {"_EmissionColor", T::Color, {0, 0, 0, 1}}});
    add("Unlit/Color", {{"_Color", T::Color, white}});
    // Prey bodies: the outline is hidden by width 0, never by switching it off.
    add("Custom/Outline", {{"_Color", T::Color, white},
                           {"_MainTex", T::Texture, {}},
                           {"_OutlineColor", T::Color, {0, 0, 0, 1}},
                           {"_OutlineEnabled", T::Float, {0, 0, 0, 0}},
                           {"_OutlineWidth", T::Float, {0, 0, 0, 0}}});
    add("Sprites/Default", {{"_Color", T::Color, white}, {"_MainTex", T::Texture, {}}});
    add("UI/Default", {{"_Color", T::Color, white}, {"_MainTex", T::Texture, {}}});
    add("Text/Outlined", {{"_FaceColor", T::Color, white},
                          {"_OutlineColor", T::Color, {0, 0, 0, 1}},
                          {"_OutlineWidth", T::Float, {0, 0, 0, 0}},
                          {"_MainTex", T::Texture, {}}});
    return m;
  }();
  return library;
}

}  // namespace

Shader::Shader(std::string name, std::vector<Property> properties)
    : _name(std::move(name)), _properties(std::move(properties)) {}

const Shader::Property* Shader::FindProperty(const std::string& name) const {
  // Goes in declaration order, so the first of two equal names wins. The pointer returned points
  // into this shader and is good only while the shader lives.
  for (const auto& p : _properties)
    if (p.name == name) return &p;
  return nullptr;
}

std::shared_ptr<const Shader> Shader::Find(const std::string& name) {
  auto& lib = Library();
  auto it = lib.find(name);
  if (it == lib.end()) {
    Debug::LogError("Shader \"" + name + "\" not found");
    return nullptr;
  }
  return it->second;
}

void Shader::Add(std::shared_ptr<const Shader> shader) {
  // std::move is only a cast here: name() is read while the pointer is still full, and the
  // assignment empties it last. Null is ignored.
  if (shader) Library()[shader->name()] = std::move(shader);
}

}  // namespace engine
