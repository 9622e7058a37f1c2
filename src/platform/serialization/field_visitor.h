#pragma once
// The field visitor: one walk over a component's (or record's) designer-set
// fields that serves loading from files, copying templates and the inspector.
//
// A registration lists its fields once:
//   v.Field("duration", c.duration);
//   v.Field("maximumInstances", r.maximumInstances, engine::Range{0, 10000});
// An int32 that holds a layer mask says so: v.Field(name, mask, FieldKind::LayerMask).
// Each C++ type maps to a field kind through FieldTypeOf<T>(); the visitors
// switch on the kind and use the type's operations to read and write the value.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/serialization/binding.h"
#include "platform/serialization/prefab.h"

namespace engine {

class Object;
class GameObject;
class Transform;
class Component;
class FieldVisitor;
class Prefab;

// A reference field that takes any component: Ref<AnyComponent>.
using AnyComponent = Component;

enum class FieldKind {
  Bool,
  Int,  // 32-bit signed
  Float,
  String,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,  // Euler degrees in files
  Color,
  Enum,       // a registered enumeration, by member name or value
  LayerMask,  // an int32 mask given as a list of layer names
  Reference,  // Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>
  List,       // std::vector of any kind
  Record,     // a registered plain record
  Template,   // a Prefab: a template file (or an object) that Instantiate copies
  Asset,      // std::shared_ptr to a shared asset loaded once per path
  Binding,    // {object, component, operation}
};

// What a field holds; one static instance per C++ type.
class FieldType {
 public:
  explicit FieldType(FieldKind kind) : kind(kind) {}
  virtual ~FieldType() = default;
  FieldType(const FieldType&) = delete;
  FieldType& operator=(const FieldType&) = delete;
  const FieldKind kind;
  // How a message names what the field expects ("a number", "a Transform reference").
  virtual std::string Describe() const;
};

// --- registered type descriptions -------------------------------------------

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int64_t>> members;  // in declaration order
  // The member's name, or null for a value that is not a member.
  const std::string* NameOf(int64_t value) const;
  // The value of the member `name`; false when there is none.
  bool ValueOf(const std::string& name, int64_t& value) const;
  // Whether `value` is one of the members.
  bool HasValue(int64_t value) const { return NameOf(value) != nullptr; }
};

struct RecordInfo {
  std::string name;
  std::type_index type;
  std::function<void(FieldVisitor&, void* record)> visit;
  std::function<std::shared_ptr<void>()> make;  // a default record, for data assets
};

// Looked up by C++ type; null when the type was never registered.
const EnumInfo* FindEnumInfo(std::type_index type);
const RecordInfo* FindRecordInfo(std::type_index type);
// The registered name of a component class (null when unregistered).
const std::string* FindComponentName(std::type_index type);

class EnumType : public FieldType {
 public:
  explicit EnumType(std::type_index type) : FieldType(FieldKind::Enum), type(type) {}
  const std::type_index type;
  const EnumInfo* Info() const { return FindEnumInfo(type); }
  virtual int64_t Get(const void* value) const = 0;
  virtual void Set(void* value, int64_t v) const = 0;
  std::string Describe() const override;
};

enum class RefTarget { GameObject, Transform, Component };

class ReferenceType : public FieldType {
 public:
  ReferenceType(RefTarget target, std::type_index type) : FieldType(FieldKind::Reference), target(target), type(type) {}
  const RefTarget target;
  const std::type_index type;  // the component class for RefTarget::Component
  virtual Object* Get(const void* value) const = 0;
  // Sets the reference; the caller has checked Accepts.
  virtual void Set(void* value, Object* target) const = 0;
  virtual bool Accepts(const Object& target) const = 0;
  // "Transform", "GameObject", "Animator", "component".
  std::string TargetName() const;
  std::string Describe() const override { return "a " + TargetName() + " reference"; }
};

class ListType : public FieldType {
 public:
  explicit ListType(const FieldType& element) : FieldType(FieldKind::List), element(element) {}
  const FieldType& element;
  virtual size_t Size(const void* list) const = 0;
  virtual void Resize(void* list, size_t size) const = 0;
  virtual void* At(void* list, size_t index) const = 0;
  std::string Describe() const override { return "a list, each " + element.Describe(); }
};

class RecordType : public FieldType {
 public:
  explicit RecordType(std::type_index type) : FieldType(FieldKind::Record), type(type) {}
  const std::type_index type;
  const RecordInfo* Info() const { return FindRecordInfo(type); }
  std::string Describe() const override;
};

class AssetType : public FieldType {
 public:
  explicit AssetType(std::type_index type) : FieldType(FieldKind::Asset), type(type) {}
  const std::type_index type;  // the class the field holds
  virtual std::shared_ptr<void> Get(const void* value) const = 0;
  virtual void Set(void* value, std::shared_ptr<void> asset) const = 0;
  std::string Describe() const override;
};

// The values a file may give a field, both ends included: for a number, the
// number; for a vector, each of its numbers; for a list, how many entries it
// holds. Counts and sizes that the game allocates or loops over get one, so
// that a typo of a few zeros is refused instead of taking all memory.
struct Range {
  double min;
  double max;
};

// --- the visitor ----------------------------------------------------------------

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  // Visits one field; the kind follows from the C++ type.
  template <class T>
  void Field(const char* name, T& value);
  // Visits an int32 field with a kind of its own (FieldKind::LayerMask).
  void Field(const char* name, int32_t& value, FieldKind kind);
  // Visits a number, vector or list field that files may set only within `range`.
  template <class T>
  void Field(const char* name, T& value, Range range);
  // Visits a value kept behind a getter and a setter (a widget's colour behind
  // SetColor); the setter runs for visitors that write.
  template <class T, class Get, class Set>
  void Property(const char* name, Get&& get, Set&& set);
  // What every visitor implements.
  virtual void Visit(const char* name, const FieldType& type, void* value) = 0;
  // A field with a range; visitors that read files check it, the others visit
  // it as any field.
  virtual void VisitInRange(const char* name, const FieldType& type, void* value, const Range& range) {
    (void)range;
    Visit(name, type, value);
  }
  // The record makes `copies` copies of `prefab` when it starts (a pool):
  // visitors that read files count them into the file's bound on what it
  // makes, with the pointer of the field `countField`.
  virtual void MakesCopies(const char* countField, const Prefab& prefab, int64_t copies) {
    (void)countField;
    (void)prefab;
    (void)copies;
  }
  // False for visitors that only read (the inspector dump).
  virtual bool Writes() const { return true; }
  // A value the field took but cannot use, such as a model file that is not
  // there: the component has logged it and keeps a fallback, so a game still
  // loads; a scene check refuses the file with `reason` at the field's place.
  virtual void Unusable(const char* name, const std::string& reason) {
    (void)name;
    (void)reason;
  }
};

// --- C++ type to field type --------------------------------------------------------

namespace detail {
const FieldType& ScalarType(FieldKind kind);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Target = T;
};
template <class>
inline constexpr bool kAlwaysFalse = false;

template <class E>
class EnumTypeOf final : public EnumType {
 public:
  EnumTypeOf() : EnumType(typeid(E)) {}
  int64_t Get(const void* v) const override { return static_cast<int64_t>(*static_cast<const E*>(v)); }
  void Set(void* v, int64_t x) const override { *static_cast<E*>(v) = static_cast<E>(x); }
};

template <class T>
constexpr RefTarget RefTargetOf() {
  if constexpr (std::is_same_v<T, GameObject>)
    return RefTarget::GameObject;
  else if constexpr (std::is_same_v<T, Transform>)
    return RefTarget::Transform;
  else
    return RefTarget::Component;
}

template <class T>
class RefTypeOf final : public ReferenceType {
 public:
  RefTypeOf() : ReferenceType(RefTargetOf<T>(), typeid(T)) {}
  Object* Get(const void* v) const override { return static_cast<const Ref<T>*>(v)->get(); }
  void Set(void* v, Object* target) const override {
    *static_cast<Ref<T>*>(v) = target ? dynamic_cast<T*>(target) : nullptr;
  }
  bool Accepts(const Object& target) const override { return dynamic_cast<const T*>(&target) != nullptr; }
};

template <class V>
class ListTypeOf final : public ListType {
 public:
  explicit ListTypeOf(const FieldType& element) : ListType(element) {}
  size_t Size(const void* l) const override { return static_cast<const V*>(l)->size(); }
  void Resize(void* l, size_t n) const override { static_cast<V*>(l)->resize(n); }
  void* At(void* l, size_t i) const override { return &(*static_cast<V*>(l))[i]; }
};

template <class R>
class RecordTypeOf final : public RecordType {
 public:
  RecordTypeOf() : RecordType(typeid(R)) {}
};

template <class T>
class AssetTypeOf final : public AssetType {
 public:
  AssetTypeOf() : AssetType(typeid(T)) {}
  using Mutable = std::remove_const_t<T>;
  std::shared_ptr<void> Get(const void* v) const override {
    return std::const_pointer_cast<Mutable>(*static_cast<const std::shared_ptr<T>*>(v));
  }
  void Set(void* v, std::shared_ptr<void> a) const override {
    *static_cast<std::shared_ptr<T>*>(v) = std::static_pointer_cast<Mutable>(std::move(a));
  }
};
}  // namespace detail

// The field type of a C++ type; a compile error for a type that is no field kind.
template <class T>
const FieldType& FieldTypeOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return detail::ScalarType(FieldKind::Bool);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return detail::ScalarType(FieldKind::Int);
  } else if constexpr (std::is_same_v<T, float>) {
    return detail::ScalarType(FieldKind::Float);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return detail::ScalarType(FieldKind::String);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return detail::ScalarType(FieldKind::Vector2);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return detail::ScalarType(FieldKind::Vector3);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    return detail::ScalarType(FieldKind::Vector4);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return detail::ScalarType(FieldKind::Quaternion);
  } else if constexpr (std::is_same_v<T, Color>) {
    return detail::ScalarType(FieldKind::Color);
  } else if constexpr (std::is_same_v<T, Prefab>) {
    return detail::ScalarType(FieldKind::Template);
  } else if constexpr (std::is_same_v<T, Binding>) {
    return detail::ScalarType(FieldKind::Binding);
  } else if constexpr (std::is_enum_v<T>) {
    static const detail::EnumTypeOf<T> type;
    return type;
  } else if constexpr (detail::IsRef<T>::value) {
    static const detail::RefTypeOf<typename detail::IsRef<T>::Target> type;
    return type;
  } else if constexpr (detail::IsVector<T>::value) {
    static_assert(!std::is_same_v<typename T::value_type, bool>, "use std::vector<int32_t> for a list of flags");
    static const detail::ListTypeOf<T> type(FieldTypeOf<typename T::value_type>());
    return type;
  } else if constexpr (detail::IsSharedPtr<T>::value) {
    static const detail::AssetTypeOf<typename detail::IsSharedPtr<T>::Target> type;
    return type;
  } else if constexpr (std::is_class_v<T> && std::is_default_constructible_v<T>) {
    static const detail::RecordTypeOf<T> type;
    return type;
  } else {
    static_assert(detail::kAlwaysFalse<T>, "this type is not a field kind");
  }
}

template <class T>
void FieldVisitor::Field(const char* name, T& value) {
  Visit(name, FieldTypeOf<T>(), &value);
}

template <class T>
void FieldVisitor::Field(const char* name, T& value, Range range) {
  constexpr bool kNumbers = std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                            std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>;
  static_assert(kNumbers || detail::IsVector<T>::value, "a range is for numbers, vectors and lists");
  VisitInRange(name, FieldTypeOf<T>(), &value, range);
}

template <class T, class Get, class Set>
void FieldVisitor::Property(const char* name, Get&& get, Set&& set) {
  T value = get();
  Visit(name, FieldTypeOf<T>(), &value);
  if (Writes()) set(value);
}

}  // namespace engine
