// The inspector dump: objects and their registered fields in the scene file
// format, defaults included, so that the dump loads into the same objects.

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/serialization/asset_cache.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"

namespace engine {

using ordered_json = nlohmann::ordered_json;

namespace {
// The float's shortest decimal form, so that 0.1 prints as 0.1 and 2 as 2.
ordered_json FloatJson(float f) {
  // JSON has no literal for these values, and the library would write a non-finite number as null,
  // so they go out as strings.
  if (!std::isfinite(f)) return std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity");
  // Whole values become JSON integers, so 2.0f prints as 2 and -0.0f as 0. The bound keeps the
  // cast well inside int64_t; a larger whole value takes the decimal route below.
  if (f == std::trunc(f) && std::fabs(f) < 1e15f) return static_cast<int64_t>(f);
  char buf[64];
  // Without a precision argument, to_chars gives the shortest text that reads back as the same
  // float. For 0.1f that is "0.1", which strtod turns into the double 0.1. Widening the float
  // directly would print 0.10000000149011612.
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
}

template <int N>
ordered_json VectorJson(const glm::vec<N, float>& v) {
  ordered_json out = ordered_json::array();
  for (int i = 0; i < N; ++i) out.push_back(FloatJson(v[i]));
  return out;
}

// Euler degrees rounded to a thousandth, so that 90 does not print as 89.99999.
ordered_json EulerJson(const Quaternion& q) {
  const Vector3 e = math::ToEuler(q);
  ordered_json out = ordered_json::array();
  for (int i = 0; i < 3; ++i) {
    float d = std::round(e[i] * 1000.0f) / 1000.0f;
    // Rounding can push an angle up to the full turn: 359.9997 becomes 360 and is then written as
    // 0.
    if (d >= 360.0f) d -= 360.0f;
    if (d == 0.0f) d = 0.0f;  // no "-0"
    out.push_back(FloatJson(d));
  }
  return out;
}

// Walks up from the object and puts each parent's name in front. For C under B under A the path
// grows from "C" to "B/C" to "A/B/C". Sibling names are not compared, so two objects can share a
// path.
std::string PathOf(const GameObject& go) {
  std::string path = go.name();
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// The registered name is what a file's "type" is looked up by, so it comes first. A class without
// a registration falls back to the name it reports itself.
std::string TypeNameOf(const Component& c) {
  const ComponentInfo* info = Registry::ComponentOf(c);
  return info ? info->name : c.TypeName();
}

// A layer without a name is written as its number, so that the information is kept.
ordered_json LayerJson(int layer) {
  const std::string name = LayerMask::LayerToName(layer);
  return name.empty() ? ordered_json(layer) : ordered_json(name);
}

ordered_json ValueJson(const FieldType& type, void* value);

class Dumper final : public FieldVisitor {
 public:
  explicit Dumper(ordered_json& out) : _out(out) {}
  // ordered_json keeps insertion order, so the keys appear in the order in which the registration
  // visits its fields.
  void Visit(const char* name, const FieldType& type, void* value) override { _out[name] = ValueJson(type, value); }
  bool Writes() const override { return false; }

 private:
  ordered_json& _out;
};

// A binding's constant as a file gives it.
ordered_json ArgumentJson(const Binding& b) {
  const BindingArgument& a = b.argument;
  switch (a.kind) {
    case ParameterKind::None: return nullptr;
    case ParameterKind::Bool: return a.boolean;
    case ParameterKind::Int: return a.integer;
    case ParameterKind::Float: return a.number;
    case ParameterKind::String: return a.text;
    // The constant is held as an integer, and its enumeration is known only through the parameter
    // type of the target's operation. If the target is gone, or the operation, the enumeration or
    // a matching member is not found, the number is written instead.
    case ParameterKind::Enum: {
      const Component* c = b.target.get();
      const ComponentInfo::Operation* op = c ? Registry::FindOperation(*c, b.operation) : nullptr;
      const EnumInfo* info = op ? FindEnumInfo(op->parameter.type) : nullptr;
      if (info)
        for (const auto& [name, value] : info->members)
          if (value == a.integer) return name;
      return a.integer;
    }
    case ParameterKind::Object:
      // An argument whose object no longer exists is written as null, like an unset one.
      if (const GameObject* go = a.object.get()) return {{"ref", PathOf(*go)}};
      return nullptr;
    case ParameterKind::Component:
      if (const Component* c = a.component.get())
        return {{"ref", PathOf(c->gameObject())}, {"component", TypeNameOf(*c)}};
      return nullptr;
  }
  return nullptr;
}

// Turns one field into JSON according to its kind; lists and records call back into this function
// for their parts. `value` must point to the very type that the kind stands for, since the casts
// check nothing.
ordered_json ValueJson(const FieldType& type, void* value) {
  switch (type.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(value);
    case FieldKind::Int: return *static_cast<int32_t*>(value);
    case FieldKind::Float: return FloatJson(*static_cast<float*>(value));
    case FieldKind::String: return *static_cast<std::string*>(value);
    case FieldKind::Vector2: return VectorJson<2>(*static_cast<Vector2*>(value));
    case FieldKind::Vector3: return VectorJson<3>(*static_cast<Vector3*>(value));
    case FieldKind::Vector4: return VectorJson<4>(*static_cast<Vector4*>(value));
    case FieldKind::Quaternion: return EulerJson(*static_cast<Quaternion*>(value));
    case FieldKind::Color: {
      const Color& c = *static_cast<Color*>(value);
      return ordered_json::array({FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)});
    }
    case FieldKind::Enum: {
      const auto& e = static_cast<const EnumType&>(type);
      const int64_t v = e.Get(value);
      const EnumInfo* info = e.Info();
      const std::string* name = info ? info->NameOf(v) : nullptr;
      return name ? ordered_json(*name) : ordered_json(v);
    }
    case FieldKind::LayerMask: {
      // Unsigned, so that bit 31 is tested like the others. A mask of 33 has bits 0 and 5 set and
      // gives a list of those two layers.
      const auto mask = static_cast<uint32_t>(*static_cast<int32_t*>(value));
      ordered_json out = ordered_json::array();
      for (int i = 0; i < 32; ++i)
        if (mask & (1u << i)) out.push_back(LayerJson(i));
      return out;
    }
    case FieldKind::Reference: {
      const auto& ref = static_cast<const ReferenceType&>(type);
      Object* target = ref.Get(value);
      if (!target) return nullptr;
      if (auto* go = dynamic_cast<GameObject*>(target)) return {{"ref", PathOf(*go)}};
      auto* c = dynamic_cast<Component*>(target);
      if (!c) return nullptr;
      ordered_json out = {{"ref", PathOf(c->gameObject())}};
      // The path alone settles a GameObject or Transform field, as an object has one transform. A
      // field for another component also needs the type, since the object may hold several that
      // fit.
      if (ref.target == RefTarget::Component) out["component"] = TypeNameOf(*c);
      return out;
    }
    case FieldKind::List: {
      const auto& list = static_cast<const ListType&>(type);
      ordered_json out = ordered_json::array();
      for (size_t i = 0; i < list.Size(value); ++i) out.push_back(ValueJson(list.element, list.At(value, i)));
      return out;
    }
    case FieldKind::Record: {
      const RecordInfo* info = static_cast<const RecordType&>(type).Info();
      ordered_json out = ordered_json::object();
      // An unregistered record type has no visitor to list its fields, so it is written as an
      // empty object.
      if (info) {
        Dumper d(out);
        info->visit(d, value);
      }
      return out;
    }
    case FieldKind::Template: {
      const auto& p = *static_cast<Prefab*>(value);
      if (GameObject* go = p.object()) return {{"ref", PathOf(*go)}};
      if (p.empty()) return nullptr;
      return {{"template", p.path()}};
    }
    case FieldKind::Asset: {
      std::shared_ptr<void> asset = static_cast<const AssetType&>(type).Get(value);
      if (!asset) return nullptr;
      const std::string* path = scene_files::Assets().PathOf(asset.get());
      // Paths are found by the asset's address in the loader's cache. An asset that the cache does
      // not hold gets a fixed text in place of a path.
      return {{"asset", path ? *path : std::string("(made in code)")}};
    }
    case FieldKind::Binding: {
      const auto& b = *static_cast<Binding*>(value);
      Component* c = b.target.get();
      if (!c) return nullptr;
      ordered_json out = {
          {"object", PathOf(c->gameObject())}, {"component", TypeNameOf(*c)}, {"operation", b.operation}};
      // The key is left out for an operation without a constant, which keeps that apart from a
      // null object argument.
      if (b.argument.kind != ParameterKind::None) out["argument"] = ArgumentJson(b);
      return out;
    }
  }
  return nullptr;
}

// `live` adds what only a running game has: each transform's world position
// and each component's private state.
ordered_json ObjectJson(const GameObject& go, bool live) {
  ordered_json out;
  out["name"] = go.name();
  out["tag"] = go.tag();
  out["layer"] = LayerJson(go.layer());
  out["active"] = go.activeSelf();
  const Transform& t = go.transform();
  out["transform"] = {{"position", VectorJson<3>(t.localPosition())},
                      {"rotation", EulerJson(t.localRotation())},
                      {"scale", VectorJson<3>(t.localScale())}};
  if (live) out["transform"]["worldPosition"] = VectorJson<3>(t.position());
  ordered_json components = ordered_json::array();
  // Starts at 1 because the first component is the transform, whose pose is already written above
  // under "transform".
  for (size_t i = 1; i < go.components().size(); ++i) {
    const Component& c = *go.components()[i];
    ordered_json entry;
    entry["type"] = TypeNameOf(c);
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) entry["enabled"] = b->enabled();
    entry["fields"] = DumpFields(c);
    if (live) {
      // State is kept apart from "fields" under its own key, and the key appears only when the
      // registration has a visitor for it.
      if (const ComponentInfo* info = Registry::ComponentOf(c); info && info->visitState) {
        ordered_json state = ordered_json::object();
        Dumper d(state);
        info->visitState(d, const_cast<Component&>(c));
        entry["state"] = std::move(state);
      }
    }
    components.push_back(std::move(entry));
  }
  out["components"] = std::move(components);
  ordered_json children = ordered_json::array();
  for (const Transform* child : t.children()) children.push_back(ObjectJson(child->gameObject(), live));
  out["children"] = std::move(children);
  return out;
}
}  // namespace

ordered_json DumpFields(const Component& component) {
  // Starts as an empty object, so that a component without a registration or visitor gives {} and
  // not null.
  ordered_json out = ordered_json::object();
  const ComponentInfo* info = Registry::ComponentOf(component);
  if (!info || !info->visit) return out;
  Dumper d(out);
  // The visitor only reads here; registrations take the component by reference.
  info->visit(d, const_cast<Component&>(component));
  return out;
}

ordered_json DumpObjects(const std::vector<GameObject*>& roots) {
  // An explicit array makes an empty list of roots come out as [] rather than null. Null roots are
  // skipped, so the result can be shorter than the input.
  ordered_json objects = ordered_json::array();
  for (const GameObject* go : roots)
    if (go) objects.push_back(ObjectJson(*go, false));
  return {{"objects", std::move(objects)}};
}

ordered_json DumpLiveObjects(const std::vector<GameObject*>& roots) {
  // Returns the bare array, without the "objects" wrapper that DumpObjects puts around it for the
  // file format.
  ordered_json objects = ordered_json::array();
  for (const GameObject* go : roots)
    if (go) objects.push_back(ObjectJson(*go, true));
  return objects;
}

}  // namespace engine
