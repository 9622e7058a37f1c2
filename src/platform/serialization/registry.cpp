/*
 * Keeps the process-wide tables of component, enumeration, record and asset descriptions, and uses
 * the field visitors in them to copy components. The Add overloads fill the tables, and the Find
 * functions answer from them by name or by C++ type, with null for a miss. Copying takes two steps
 * that share no state. CopyRegisteredFields first reads the original's fields into closures and
 * then runs these on the fresh copy, whose references still point where the original's did.
 * RemapRegisteredReferences then moves those references onto the copied objects through a
 * CloneMap, so it has to come after the field copy.
 */
#include "platform/serialization/registry.h"

#include <cassert>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/clone_map.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace engine {

namespace {
// For each kind, the vector owns the descriptions in registration order and two indexes point into
// it. Growth of the vector moves the unique_ptrs but not what they point at, so the raw pointers
// in the indexes stay valid. The kinds have separate name spaces: a record may share its name with
// a component.
struct Tables {
  std::vector<std::unique_ptr<ComponentInfo>> components;
  std::map<std::string, const ComponentInfo*> componentsByName;
  std::unordered_map<std::type_index, const ComponentInfo*> componentsByType;
  std::vector<std::unique_ptr<EnumInfo>> enums;
  std::map<std::string, const EnumInfo*> enumsByName;
  std::unordered_map<std::type_index, const EnumInfo*> enumsByType;
  std::vector<std::unique_ptr<RecordInfo>> records;
  std::map<std::string, const RecordInfo*> recordsByName;
  std::unordered_map<std::type_index, const RecordInfo*> recordsByType;
  std::vector<std::unique_ptr<AssetInfo>> assets;
  std::map<std::string, const AssetInfo*> assetsByName;
  std::unordered_map<std::type_index, const AssetInfo*> assetsByType;
};

// Registrations run during static initialisation, in any order across files.
Tables& T() {
  // Built on the first call, so a registration object in another source file finds working tables
  // however early its constructor runs. A namespace-scope variable might not be constructed yet at
  // that point.
  static Tables tables;
  return tables;
}

// Two registrations under one name are a programming error, found at start-up.
void Duplicate(const char* what, const std::string& name) {
  std::fprintf(stderr, "sharkgame: the %s '%s' is registered twice\n", what, name.c_str());
  // With NDEBUG the assert is compiled out. The program then goes on with the first registration,
  // and the caller drops the second.
  assert(false && "registered twice");
}

// Suits maps whose values are raw pointers, since a miss gives null. Unlike operator[], find adds
// no empty entry for an unknown key.
template <class Map, class Key>
auto Lookup(const Map& map, const Key& key) -> typename Map::mapped_type {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}
}  // namespace

// --- descriptions ---------------------------------------------------------------

const std::string* EnumInfo::NameOf(int64_t value) const {
  // When several members share a value, the first in registration order gives the name.
  for (const auto& [name, v] : members)
    if (v == value) return &name;
  return nullptr;
}

// On an unknown name `value` is left untouched, so callers must test the result before they use
// it.
bool EnumInfo::ValueOf(const std::string& name, int64_t& value) const {
  for (const auto& [n, v] : members) {
    if (n == name) {
      value = v;
      return true;
    }
  }
  return false;
}

const EnumInfo* FindEnumInfo(std::type_index type) { return Lookup(T().enumsByType, type); }
const RecordInfo* FindRecordInfo(std::type_index type) { return Lookup(T().recordsByType, type); }
// The string belongs to the registered description, so the pointer stays good as long as the
// tables do.
const std::string* FindComponentName(std::type_index type) {
  const ComponentInfo* info = Lookup(T().componentsByType, type);
  return info ? &info->name : nullptr;
}

std::string FieldType::Describe() const {
  switch (kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vector2: return "a list of 2 numbers";
    case FieldKind::Vector3: return "a list of 3 numbers";
    case FieldKind::Vector4: return "a list of 4 numbers";
    case FieldKind::Quaternion: return "a list of 3 Euler angles in degrees";
    case FieldKind::Color: return "a colour [r, g, b] or [r, g, b, a]";
    case FieldKind::LayerMask: return "a list of layer names";
    case FieldKind::Template: return "a template {\"template\": path}";
    case FieldKind::Binding: return "a binding {\"object\", \"component\", \"operation\"}";
    default: return "a value";
  }
}

std::string EnumType::Describe() const {
  const EnumInfo* info = Info();
  return info ? "a member of " + info->name : "a member of an unregistered enumeration";
}

std::string ReferenceType::TargetName() const {
  switch (target) {
    case RefTarget::GameObject: return "GameObject";
    case RefTarget::Transform: return "Transform";
    case RefTarget::Component: break;
  }
  if (type == typeid(Component)) return "component";
  const std::string* name = FindComponentName(type);
  return name ? *name : "component";
}

std::string RecordType::Describe() const {
  const RecordInfo* info = Info();
  return info ? "a " + info->name + " record" : "an unregistered record";
}

// A type with its own loader is looked up first. Records come second because a registered record
// can also serve as an asset type.
std::string AssetType::Describe() const {
  if (const AssetInfo* a = Registry::FindAsset(type)) return "a " + a->name + " asset {\"asset\": path}";
  if (const RecordInfo* r = FindRecordInfo(type)) return "a " + r->name + " asset {\"asset\": path}";
  return "an asset {\"asset\": path}";
}

namespace detail {
namespace {
class ScalarFieldType final : public FieldType {
 public:
  using FieldType::FieldType;
};
}  // namespace

// Hands out one shared static object per kind. Its address is stable and identifies the type,
// which FieldWriter relies on when it compares type pointers.
const FieldType& ScalarType(FieldKind kind) {
  static const ScalarFieldType types[] = {
      ScalarFieldType(FieldKind::Bool),      ScalarFieldType(FieldKind::Int),
      ScalarFieldType(FieldKind::Float),     ScalarFieldType(FieldKind::String),
      ScalarFieldType(FieldKind::Vector2),   ScalarFieldType(FieldKind::Vector3),
      ScalarFieldType(FieldKind::Vector4),   ScalarFieldType(FieldKind::Quaternion),
      ScalarFieldType(FieldKind::Color),     ScalarFieldType(FieldKind::Enum),
      ScalarFieldType(FieldKind::LayerMask), ScalarFieldType(FieldKind::Reference),
      ScalarFieldType(FieldKind::List),      ScalarFieldType(FieldKind::Record),
      ScalarFieldType(FieldKind::Template),  ScalarFieldType(FieldKind::Asset),
      ScalarFieldType(FieldKind::Binding),
  };
  // The kind's numeric value is the index, so the table must list the kinds in the order of their
  // values: value 2 picks the third entry, Float. A new kind needs its entry at the matching
  // place.
  return types[static_cast<size_t>(kind)];
}
}  // namespace detail

void FieldVisitor::Field(const char* name, int32_t& value, FieldKind kind) {
  // The C++ type is the same for a number and a layer mask, so the caller has to say which one it
  // means.
  assert((kind == FieldKind::LayerMask || kind == FieldKind::Int) && "an int32 field is a number or a layer mask");
  Visit(name, detail::ScalarType(kind), &value);
}

// --- the registry ------------------------------------------------------------------

const ComponentInfo::Operation* ComponentInfo::FindOperation(const std::string& opName) const {
  for (const auto& op : operations)
    if (op.name == opName) return &op;
  return nullptr;
}

const ComponentInfo* Registry::FindComponent(const std::string& name) { return Lookup(T().componentsByName, name); }
const ComponentInfo* Registry::FindComponent(std::type_index type) { return Lookup(T().componentsByType, type); }

const ComponentInfo* Registry::ComponentOf(const Component& component) {
  // typeid on a reference gives the object's run-time class, so a derived component is not
  // mistaken for its base here. The loop below serves unregistered classes, and there registration
  // order decides between several matching bases, not closeness in the hierarchy.
  if (const ComponentInfo* exact = FindComponent(typeid(component))) return exact;
  for (const auto& info : T().components)
    if (info->isInstance(component)) return info.get();
  return nullptr;
}

const ComponentInfo::Operation* Registry::FindOperation(const Component& component, const std::string& name) {
  if (const ComponentInfo* exact = FindComponent(typeid(component)))
    if (const ComponentInfo::Operation* op = exact->FindOperation(name)) return op;
  // Reached also when the component's own class is registered but lacks this operation. A base
  // without it does not end the search, which is why this does not simply build on ComponentOf.
  for (const auto& info : T().components)
    if (info->isInstance(component))
      if (const ComponentInfo::Operation* op = info->FindOperation(name)) return op;
  return nullptr;
}

const EnumInfo* Registry::FindEnum(const std::string& name) { return Lookup(T().enumsByName, name); }
const RecordInfo* Registry::FindRecord(const std::string& name) { return Lookup(T().recordsByName, name); }
const AssetInfo* Registry::FindAsset(std::type_index type) { return Lookup(T().assetsByType, type); }
const AssetInfo* Registry::FindAsset(const std::string& name) { return Lookup(T().assetsByName, name); }
const std::vector<std::unique_ptr<ComponentInfo>>& Registry::Components() { return T().components; }

void Registry::Add(std::unique_ptr<ComponentInfo> info) {
  Tables& t = T();
  // Both keys are checked before anything is stored, so a refused registration leaves the tables
  // as they were and its description is destroyed on return.
  if (t.componentsByName.count(info->name) || t.componentsByType.count(info->type))
    return Duplicate("component", info->name);
  // The indexes must take their raw pointer before the move below, which leaves `info` null.
  t.componentsByName[info->name] = info.get();
  t.componentsByType.emplace(info->type, info.get());
  t.components.push_back(std::move(info));
}

void Registry::Add(std::unique_ptr<EnumInfo> info, std::type_index type) {
  Tables& t = T();
  if (t.enumsByName.count(info->name) || t.enumsByType.count(type)) return Duplicate("enumeration", info->name);
  t.enumsByName[info->name] = info.get();
  t.enumsByType.emplace(type, info.get());
  t.enums.push_back(std::move(info));
}

void Registry::Add(std::unique_ptr<RecordInfo> info) {
  Tables& t = T();
  if (t.recordsByName.count(info->name) || t.recordsByType.count(info->type)) return Duplicate("record", info->name);
  t.recordsByName[info->name] = info.get();
  t.recordsByType.emplace(info->type, info.get());
  t.records.push_back(std::move(info));
}

void Registry::Add(std::unique_ptr<AssetInfo> info) {
  Tables& t = T();
  if (t.assetsByName.count(info->name) || t.assetsByType.count(info->type)) return Duplicate("asset type", info->name);
  t.assetsByName[info->name] = info.get();
  t.assetsByType.emplace(info->type, info.get());
  t.assets.push_back(std::move(info));
}

// --- copies --------------------------------------------------------------------------

namespace {
// Rewrites references in place. Values that refer to no object fall through the switch unchanged.
class RemapVisitor final : public FieldVisitor {
 public:
  explicit RemapVisitor(const CloneMap& map) : _map(map) {}
  void Visit(const char*, const FieldType& type, void* value) override { Remap(type, value); }

 private:
  void Remap(const FieldType& type, void* value) {
    switch (type.kind) {
      case FieldKind::Reference: {
        const auto& ref = static_cast<const ReferenceType&>(type);
        if (Object* target = ref.Get(value)) {
          // A target outside the copied tree has no entry in the map, so the copy goes on sharing
          // it with the original. Accepts guards Set against an object of the wrong class.
          if (Object* copy = _map.Find(target); copy && ref.Accepts(*copy)) ref.Set(value, copy);
        }
        break;
      }
      case FieldKind::List: {
        const auto& list = static_cast<const ListType&>(type);
        // The elements share one type description, so nested lists and lists of records are
        // handled by recursion.
        for (size_t i = 0; i < list.Size(value); ++i) Remap(list.element, list.At(value, i));
        break;
      }
      case FieldKind::Record: {
        // The record's visitor calls back into Visit on this same object, so references deep
        // inside nested records are reached too.
        if (const RecordInfo* info = static_cast<const RecordType&>(type).Info()) info->visit(*this, value);
        break;
      }
      case FieldKind::Binding: {
        auto* binding = static_cast<Binding*>(value);
        _map.Remap(binding->target);
        _map.Remap(binding->argument.object);
        _map.Remap(binding->argument.component);
        break;
      }
      case FieldKind::Template: {
        auto* prefab = static_cast<Prefab*>(value);
        // A handle to a template file gives null here and stays as it is. Just a handle to an
        // object that was itself copied is redirected.
        if (GameObject* original = prefab->object()) {
          if (auto* copy = dynamic_cast<GameObject*>(_map.Find(original))) *prefab = Prefab::FromObject(*copy);
        }
        break;
      }
      default: break;
    }
  }
  const CloneMap& _map;
};
}  // namespace

namespace {
// Writes one field's value, read from an original, into the same field of a copy.
using FieldWrite = std::function<void(void* to)>;

// Name and type are kept beside the value so that the writer can check that it is at the matching
// field. `write` is empty when the value could not be read, but the entry still holds its place in
// the order.
struct ReadField {
  std::string name;
  const FieldType* type;
  FieldWrite write;
};

// The closure owns a copy of the value, so `from` need not outlive this call. The cast is
// unchecked: T must be the exact C++ type stored for the kind.
template <class T>
FieldWrite Keep(const void* from) {
  return [value = *static_cast<const T*>(from)](void* to) { *static_cast<T*>(to) = value; };
}

// Declared ahead because FieldReader and ReadValue call each other for nested records.
FieldWrite ReadValue(const FieldType& type, void* from);

// Reads every field an original's visitor offers, in order, without calling
// any setter on the original (a property's setter may have side effects).
class FieldReader final : public FieldVisitor {
 public:
  void Visit(const char* name, const FieldType& type, void* value) override {
    fields.push_back({name, &type, ReadValue(type, value)});
  }
  bool Writes() const override { return false; }
  std::vector<ReadField> fields;
};

// Writes what a FieldReader read into a copy of the same class: the copy's
// visitor offers the same fields in the same order.
class FieldWriter final : public FieldVisitor {
 public:
  explicit FieldWriter(const std::vector<ReadField>& fields) : _fields(fields) {}
  void Visit(const char* name, const FieldType& type, void* value) override {
    if (_next >= _fields.size()) return;
    const ReadField& field = _fields[_next];
    // A mismatch does not advance `_next`. With a, b, c read, a copy offering a, x, b, c skips x
    // and gets the other three; one offering a, c gets a alone, because c is compared with b and
    // the writer stays there.
    if (field.type != &type || field.name != name) return;
    // Advances before the test for an empty write, so an unreadable field uses up its slot and the
    // following ones still line up.
    ++_next;
    if (field.write) field.write(value);
  }

 private:
  const std::vector<ReadField>& _fields;
  size_t _next = 0;
};

// Takes the value out now and returns a closure that stores it later. The closures for
// enumerations, references, assets and lists capture the type description by reference, so it must
// outlive them.
FieldWrite ReadValue(const FieldType& type, void* from) {
  switch (type.kind) {
    case FieldKind::Bool: return Keep<bool>(from);
    case FieldKind::Int:
    case FieldKind::LayerMask: return Keep<int32_t>(from);
    case FieldKind::Float: return Keep<float>(from);
    case FieldKind::String: return Keep<std::string>(from);
    case FieldKind::Vector2: return Keep<Vector2>(from);
    case FieldKind::Vector3: return Keep<Vector3>(from);
    case FieldKind::Vector4: return Keep<Vector4>(from);
    case FieldKind::Quaternion: return Keep<Quaternion>(from);
    case FieldKind::Color: return Keep<Color>(from);
    case FieldKind::Template: return Keep<Prefab>(from);
    case FieldKind::Binding: return Keep<Binding>(from);
    case FieldKind::Enum: {
      const auto& e = static_cast<const EnumType&>(type);
      // Goes through Get and Set because the enumeration's own C++ type, and so its size, is not
      // known here.
      return [&e, value = e.Get(from)](void* to) { e.Set(to, value); };
    }
    case FieldKind::Reference: {
      const auto& ref = static_cast<const ReferenceType&>(type);
      return [&ref, target = Ref<Object>(ref.Get(from))](void* to) {
        Object* t = target.get();
        // A null target is written as well, which clears a reference the copy's constructor may
        // have set. A live target that the field does not accept leaves the field alone.
        if (!t || ref.Accepts(*t)) ref.Set(to, t);
      };
    }
    case FieldKind::Asset: {
      const auto& asset = static_cast<const AssetType&>(type);
      return [&asset, value = asset.Get(from)](void* to) { asset.Set(to, value); };
    }
    case FieldKind::List: {
      const auto& list = static_cast<const ListType&>(type);
      std::vector<FieldWrite> items;
      items.reserve(list.Size(from));
      for (size_t i = 0; i < list.Size(from); ++i) items.push_back(ReadValue(list.element, list.At(from, i)));
      return [&list, items = std::move(items)](void* to) {
        // The copy's list takes the original's length before the elements are written: with 3
        // items read and 5 set by the copy's constructor, 3 remain. An empty original empties it.
        list.Resize(to, items.size());
        for (size_t i = 0; i < items.size(); ++i)
          if (items[i]) items[i](list.At(to, i));
      };
    }
    case FieldKind::Record: {
      const RecordInfo* info = static_cast<const RecordType&>(type).Info();
      // A record without a registered visitor cannot be read, so the copy keeps its own value for
      // that field.
      if (!info || !info->visit) return nullptr;
      FieldReader reader;
      info->visit(reader, from);
      return [info, fields = std::move(reader.fields)](void* to) {
        // A new writer per call starts again at the first field, so the closure can be run more
        // than once.
        FieldWriter writer(fields);
        info->visit(writer, to);
      };
    }
  }
  return nullptr;
}
}  // namespace

// `info` must describe a class that both components belong to, since its visitor casts them
// without a check. Reading finishes before the first write, so setters that run on the copy cannot
// affect the values taken.
void CopyRegisteredFields(const ComponentInfo& info, const Component& from, Component& to) {
  if (!info.visit) return;
  FieldReader reader;
  // The reader only reads; the visit is shared with the loaders, hence not const.
  info.visit(reader, const_cast<Component&>(from));
  FieldWriter writer(reader.fields);
  info.visit(writer, to);
}

void RemapRegisteredReferences(Component& component, const CloneMap& map) {
  // ComponentOf lets a component of an unregistered class be remapped through a registered base,
  // which covers the fields that base lists.
  const ComponentInfo* info = Registry::ComponentOf(component);
  if (!info || !info->visit) return;
  RemapVisitor visitor(map);
  info->visit(visitor, component);
}

}  // namespace engine
