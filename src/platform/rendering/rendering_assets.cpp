// Loaders of the engine's shared assets that are more than a plain record:
// shaders (their property lists), materials, textures and animator controllers.
//
//   {"type": "Shader", "name": "Custom/Water",
//    "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}]}
//   {"type": "Material", "name": "Prey", "shader": "Custom/Outline",
//    "properties": {"_Color": [1, 0.5, 0, 1], "_OutlineWidth": 0}}
//   {"type": "RenderTexture", "name": "Capture", "width": 256, "height": 256}
//   {"type": "AnimatorController", "fields": {"parameters": [...], "layers": [...]}}

#include <cmath>
#include <limits>

#include "platform/animation/animator_controller.h"
#include "platform/rendering/material.h"
#include "platform/rendering/shader.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"

namespace engine {
namespace {

using json = nlohmann::json;

// The loaders report "pointer: reason" through `error` and give null.
struct Refusal {
  std::string text;
};
// Throwing lets a helper at any depth abandon the load; Guarded turns it into the loader's null
// result. Since this never returns, code after a failed check can rely on the check. An empty
// pointer means the document itself.
[[noreturn]] void Refuse(const std::string& pointer, const std::string& reason) {
  throw Refusal{pointer + ": " + reason};
}

// Refuses misspelt keys instead of ignoring them. With `ptr` empty, a stray "colour" gives
// "/colour: unknown field 'colour' of a Material asset". `j` must be an object, as iterators over
// other kinds have no keys.
void OnlyKeys(const json& j, const std::string& ptr, std::initializer_list<const char*> allowed, const char* what) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) Refuse(ptr + "/" + it.key(), "unknown field '" + it.key() + "' of " + what);
  }
}

float Number(const json& v, const std::string& ptr) {
  if (!v.is_number()) Refuse(ptr, "wrong kind: expected a number");
  const double d = v.get<double>();
  // The range is tested on the double, before the cast, because converting a value outside float's
  // range is undefined. 1e39 is refused here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    Refuse(ptr, "out of range: " + v.dump() + " does not fit a float");
  return static_cast<float>(d);
}

// A colour or vector: 3 or 4 numbers for a colour (alpha 1), 4 for a vector.
Vector4 Numbers(const json& v, const std::string& ptr, bool colour) {
  const bool ok = v.is_array() && (v.size() == 4 || (colour && v.size() == 3));
  if (!ok)
    Refuse(ptr, colour ? "wrong kind: expected a colour [r, g, b] or [r, g, b, a]"
                       : "wrong kind: expected a list of 4 numbers");
  Vector4 out{0.0f, 0.0f, 0.0f, 1.0f};
  // Each element is checked under its own pointer, such as "/properties/_Color/2". A three-number
  // colour [1, 0.5, 0] leaves the last component alone and gives (1, 0.5, 0, 1).
  for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = Number(v[i], ptr + "/" + std::to_string(i));
  return out;
}

// The fallback serves only a missing key; a key that is present with another kind of value, null
// included, is refused.
std::string Text(const json& doc, const char* key, const std::string& fallback) {
  auto it = doc.find(key);
  if (it == doc.end()) return fallback;
  if (!it->is_string()) Refuse(std::string("/") + key, "wrong kind: expected a string");
  return it->get<std::string>();
}

// Runs a loader body and turns a Refusal into `error` and null. Other exceptions pass through, and
// `error` is left untouched on success.
template <class Fn>
std::shared_ptr<void> Guarded(std::string& error, Fn&& fn) {
  try {
    return fn();
  } catch (const Refusal& r) {
    error = r.text;
    return nullptr;
  }
}

// LoadShader casts an index in this table to Shader::PropertyType, so the order must follow that
// enum, and a new entry also needs the loop bound there raised.
const char* const kPropertyTypes[] = {"Color", "Float", "Vector", "Texture"};

std::shared_ptr<void> LoadShader(const json& doc, const std::string& file, std::string& error) {
  return Guarded(error, [&]() -> std::shared_ptr<void> {
    OnlyKeys(doc, "", {"type", "name", "properties"}, "a Shader asset");
    std::vector<Shader::Property> properties;
    if (auto it = doc.find("properties"); it != doc.end()) {
      if (!it->is_array()) Refuse("/properties", "wrong kind: expected a list of properties");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& p = (*it)[i];
        const std::string ptr = "/properties/" + std::to_string(i);
        // Must come before OnlyKeys, which needs an object.
        if (!p.is_object()) Refuse(ptr, "wrong kind: expected an object {name, type, default}");
        OnlyKeys(p, ptr, {"name", "type", "default"}, "a shader property");
        Shader::Property prop;
        // `contains` goes first because `[]` on a const json object requires the key to exist.
        if (!p.contains("name") || !p["name"].is_string()) Refuse(ptr + "/name", "a property needs a name");
        prop.name = p["name"].get<std::string>();
        if (!p.contains("type") || !p["type"].is_string()) Refuse(ptr + "/type", "a property needs a type");
        bool known = false;
        for (int t = 0; t < 4; ++t) {
          if (p["type"] == kPropertyTypes[t]) {
            prop.type = static_cast<Shader::PropertyType>(t);
            known = true;
          }
        }
        if (!known)
          Refuse(ptr + "/type", "unknown member '" + p["type"].get<std::string>() + "' of Shader.PropertyType");
        // Read after the type, which decides the shape of the default. Without one, the property
        // keeps the value Shader::Property starts with.
        if (auto d = p.find("default"); d != p.end()) {
          if (prop.type == Shader::PropertyType::Texture) Refuse(ptr + "/default", "a texture property has no default");
          // A float default sits in the first component: 0.5 becomes (0.5, 0, 0, 0).
          prop.defaultValue = prop.type == Shader::PropertyType::Float
                                  ? Vector4{Number(*d, ptr + "/default"), 0, 0, 0}
                                  : Numbers(*d, ptr + "/default", prop.type == Shader::PropertyType::Color);
        }
        properties.push_back(std::move(prop));
      }
    }
    return std::make_shared<Shader>(Text(doc, "name", file), std::move(properties));
  });
}

std::shared_ptr<void> LoadMaterial(const json& doc, const std::string& file, std::string& error) {
  return Guarded(error, [&]() -> std::shared_ptr<void> {
    OnlyKeys(doc, "", {"type", "name", "shader", "properties", "mainTextureOffset", "mainTextureScale"},
             "a Material asset");
    // The shader is settled before anything else, since it decides which properties the material
    // may set and of what type.
    std::shared_ptr<const Shader> shader;
    auto s = doc.find("shader");
    if (s == doc.end()) Refuse("", "a material needs a \"shader\": a built-in name or {\"asset\": path}");
    if (s->is_string()) {
      shader = Shader::Find(s->get<std::string>());
      if (!shader) Refuse("/shader", "unknown shader '" + s->get<std::string>() + "'");
    } else if (s->is_object() && s->size() == 1 && s->contains("asset") && (*s)["asset"].is_string()) {
      // The nested load reports into its own string, so its reason can be wrapped with the place
      // in this material that asked for the shader.
      std::string why;
      shader = LoadAsset<Shader>((*s)["asset"].get<std::string>(), why);
      if (!shader) Refuse("/shader/asset", "shader " + (*s)["asset"].get<std::string>() + " is refused: " + why);
    } else {
      Refuse("/shader", "wrong kind: expected a shader name or {\"asset\": path}");
    }
    auto material = std::make_shared<Material>(shader, Text(doc, "name", file));
    if (auto it = doc.find("properties"); it != doc.end()) {
      if (!it->is_object()) Refuse("/properties", "wrong kind: expected an object of property values");
      for (auto p = it->begin(); p != it->end(); ++p) {
        const std::string ptr = "/properties/" + p.key();
        // Values are matched against the shader's declared properties, so a misspelt name is
        // refused and the declared type picks the reader and setter.
        const Shader::Property* prop = shader->FindProperty(p.key());
        if (!prop) Refuse(ptr, "unknown property '" + p.key() + "' of shader " + shader->name());
        switch (prop->type) {
          case Shader::PropertyType::Color: {
            const Vector4 c = Numbers(*p, ptr, true);
            material->SetColor(p.key(), Color{c.x, c.y, c.z, c.w});
            break;
          }
          case Shader::PropertyType::Float: material->SetFloat(p.key(), Number(*p, ptr)); break;
          case Shader::PropertyType::Vector: material->SetVector(p.key(), Numbers(*p, ptr, false)); break;
          // No break is needed, as Refuse doesn't return.
          case Shader::PropertyType::Texture: Refuse(ptr, "texture properties are set in code");
        }
      }
    }
    // Reads an optional pair. The fallback is the material's current value, so a missing key
    // writes back what was there.
    auto vec2 = [&](const char* key, Vector2 fallback) {
      auto it = doc.find(key);
      if (it == doc.end()) return fallback;
      const std::string ptr = std::string("/") + key;
      if (!it->is_array() || it->size() != 2) Refuse(ptr, "wrong kind: expected a list of 2 numbers");
      return Vector2{Number((*it)[0], ptr + "/0"), Number((*it)[1], ptr + "/1")};
    };
    material->SetMainTextureOffset(vec2("mainTextureOffset", material->mainTextureOffset()));
    material->SetMainTextureScale(vec2("mainTextureScale", material->mainTextureScale()));
    return material;
  });
}

// Pixel sizes are capped: a texture is a stand-in here, and a typo of a few
// zeros must not take all memory.
constexpr int kMaxTextureSide = 8192;

int Side(const json& doc, const char* key) {
  auto it = doc.find(key);
  const std::string ptr = std::string("/") + key;
  if (it == doc.end()) Refuse("", std::string("a texture needs \"") + key + "\"");
  // Compared as 64-bit before narrowing: 4294967552 cast straight to int would commonly wrap to
  // 256 and pass.
  if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxTextureSide)
    Refuse(ptr, "out of range: a texture side is 1.." + std::to_string(kMaxTextureSide) + " pixels");
  return static_cast<int>(it->get<int64_t>());
}

std::shared_ptr<void> LoadTexture(const json& doc, const std::string& file, std::string& error) {
  return Guarded(error, [&]() -> std::shared_ptr<void> {
    OnlyKeys(doc, "", {"type", "name", "width", "height"}, "a Texture asset");
    // Argument order is unspecified in C++, so when both sides are wrong either one may be the
    // error reported.
    auto texture = std::make_shared<Texture2D>(Side(doc, "width"), Side(doc, "height"));
    texture->name = Text(doc, "name", file);
    // Converted to the base before the type is erased: the registration below is for Texture, and
    // a void pointer may only be cast back to the type it was made from.
    return std::static_pointer_cast<Texture>(texture);
  });
}

std::shared_ptr<void> LoadRenderTexture(const json& doc, const std::string& file, std::string& error) {
  return Guarded(error, [&]() -> std::shared_ptr<void> {
    OnlyKeys(doc, "", {"type", "name", "width", "height", "depth"}, "a RenderTexture asset");
    // Used when the file gives no depth; 0 and 32 are both accepted.
    int depth = 24;
    if (auto it = doc.find("depth"); it != doc.end()) {
      if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 32)
        Refuse("/depth", "out of range: depth-buffer bits are 0..32");
      depth = static_cast<int>(it->get<int64_t>());
    }
    auto texture = std::make_shared<RenderTexture>(Side(doc, "width"), Side(doc, "height"), depth);
    texture->name = Text(doc, "name", file);
    return texture;
  });
}

std::shared_ptr<void> LoadAnimatorController(const json& doc, const std::string& file, std::string& error) {
  return Guarded(error, [&]() -> std::shared_ptr<void> {
    OnlyKeys(doc, "", {"type", "fields"}, "an AnimatorController asset");
    auto controller = std::make_shared<AnimatorController>();
    // The name is always the file, since "name" isn't among the allowed keys.
    controller->name = file;
    if (auto it = doc.find("fields"); it != doc.end()) {
      std::string why;
      // The reader is given "/fields" to start its pointers from, so its message is thrown as it
      // stands; Refuse would put a second pointer in front.
      if (!ReadRecordFields(*it, "/fields", *controller, why)) throw Refusal{why};
    }
    // A controller whose transitions name states or parameters that are not
    // there would misbehave at play time; it is refused here instead.
    const std::vector<std::string> problems = controller->Validate();
    // Only the first problem is reported. A controller without "fields" goes through the same
    // validation.
    if (!problems.empty()) Refuse("/fields", problems.front());
    return controller;
  });
}

// The first type argument has to agree with the pointer the loader erases to void: LoadTexture
// hands over a Texture, LoadRenderTexture a RenderTexture.
const AssetRegistration<Shader> kRegisterShader("Shader", LoadShader);
const AssetRegistration<Material> kRegisterMaterial("Material", LoadMaterial);
const AssetRegistration<Texture> kRegisterTexture("Texture", LoadTexture);
const AssetRegistration<RenderTexture, Texture> kRegisterRenderTexture("RenderTexture", LoadRenderTexture);
const AssetRegistration<AnimatorController> kRegisterAnimatorController("AnimatorController", LoadAnimatorController);

}  // namespace
}  // namespace engine
