#pragma once
// The component registry: every component type that scene files may name
// registers once, next to its class, with its name, a factory, a visitor over
// its designer-set fields and its bindable operations:
//
//   static const engine::ComponentRegistration<TweenAnimation> kRegisterTweenAnimation(
//       "TweenAnimation",
//       [](engine::FieldVisitor& v, TweenAnimation& c) {
//         v.Field("duration", c.duration);
//         v.Field("vibrato", c.vibrato, engine::Range{0, 100});
//       },
//       {{"Play", &TweenAnimation::Play}, {"SetDelay", &TweenAnimation::SetDelay}});
//   static const engine::EnumRegistration<LoopType> kRegisterLoopType(
//       "LoopType", {{"Restart", 0}, {"Yoyo", 1}});
//   static const engine::EnumRegistration<GameState> kRegisterGameState("GameState", kGameStateMembers);
//   static const engine::RecordRegistration<UpgradeInfo> kRegisterUpgradeInfo(
//       "UpgradeInfo", [](engine::FieldVisitor& v, UpgradeInfo& r) { v.Field("levelCosts", r.levelCosts); });
//
// An operation takes nothing or one parameter, which its bindings give as a
// constant (binding.h): a bool, an integer, a float or double, std::string, an
// enumeration, a GameObject, or a component class (by pointer, which reads
// null once the scene's object is gone, or by reference, which skips the call
// then). An operation whose own signature takes more is registered through a
// function that fills in the rest: {"SpawnPopUpText", +[](PopUpTextSpawner& c,
// int32_t amount) { c.SpawnPopUpText({}, amount); }}.
//
// A last, optional, visitor after the operations lists private state
// (underscore fields) for the dumps of a running game: a static member of the
// class, since only the class sees that state. It is only ever read: files
// never set it and copies never take it, since a copy starts its own life from
// the designer's fields.
//
// A record type registered this way is also a data asset type: a field
// std::shared_ptr<UpgradeDataHolder> is given as {"asset": "data/upgrades.json"}.

#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/serialization/binding.h"
#include "platform/serialization/enum_table.h"
#include "platform/serialization/field_visitor.h"

namespace engine {

class CloneMap;

struct ComponentInfo {
  struct Operation {
    std::string name;
    OperationParameter parameter;
    // Runs it with the binding's constant; false when a reference the
    // operation needs is gone, and nothing ran.
    std::function<bool(Component&, const BindingArgument&)> run;
  };
  std::string name;
  std::type_index type;
  // A new component; null for types that cannot be added from a file (Transform).
  std::function<std::unique_ptr<Component>()> make;
  std::function<void(FieldVisitor&, Component&)> visit;
  std::function<bool(const Component&)> isInstance;
  std::vector<Operation> operations;
  // Private state, read-only; empty when the class registers none.
  std::function<void(FieldVisitor&, Component&)> visitState;

  // The bindable operation `name`, or null.
  const Operation* FindOperation(const std::string& name) const;
};

// Reads a shared asset of a type that is not a plain record (materials,
// shaders, animator controllers). `file` is the asset's path for messages. On
// bad content it returns null and sets `error` to "JSON pointer: reason".
using AssetLoader =
    std::function<std::shared_ptr<void>(const nlohmann::json& doc, const std::string& file, std::string& error)>;

struct AssetInfo {
  std::string name;
  std::type_index type;
  AssetLoader load;
  // The loaded asset as a `type` (its own class or one of its bases), or null
  // when it is not one.
  std::function<std::shared_ptr<void>(const std::shared_ptr<void>& asset, std::type_index as)> view;
};

class Registry {
 public:
  static const ComponentInfo* FindComponent(const std::string& name);
  static const ComponentInfo* FindComponent(std::type_index type);
  // The registration of a component's own class, or else of the first registered
  // class it derives from.
  static const ComponentInfo* ComponentOf(const Component& component);
  // The bindable operation `name` of a component: its own class's, or else one
  // that a registered base class offers. Null when none does.
  static const ComponentInfo::Operation* FindOperation(const Component& component, const std::string& name);
  static const EnumInfo* FindEnum(const std::string& name);
  static const RecordInfo* FindRecord(const std::string& name);
  static const AssetInfo* FindAsset(std::type_index type);
  static const AssetInfo* FindAsset(const std::string& name);
  // Every registered component, in registration order.
  static const std::vector<std::unique_ptr<ComponentInfo>>& Components();

  static void Add(std::unique_ptr<ComponentInfo> info);
  static void Add(std::unique_ptr<EnumInfo> info, std::type_index type);
  static void Add(std::unique_ptr<RecordInfo> info);
  static void Add(std::unique_ptr<AssetInfo> info);
};

namespace detail {

// The object or component class a reference parameter points at.
template <class A>
using ReferredTo = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<A>>>;

template <class A>
OperationParameter DescribeParameter() {
  using P = std::remove_cvref_t<A>;
  using Target = ReferredTo<A>;
  OperationParameter p;
  if constexpr (std::is_same_v<P, bool>) {
    p.kind = ParameterKind::Bool;
  } else if constexpr (std::is_enum_v<P>) {
    p.kind = ParameterKind::Enum;
    p.type = typeid(P);
  } else if constexpr (std::is_integral_v<P>) {
    static_assert(sizeof(P) <= sizeof(int64_t) && (std::is_signed_v<P> || sizeof(P) < sizeof(int64_t)));
    p.kind = ParameterKind::Int;
    p.min = static_cast<int64_t>(std::numeric_limits<P>::min());
    p.max = static_cast<int64_t>(std::numeric_limits<P>::max());
  } else if constexpr (std::is_floating_point_v<P>) {
    p.kind = ParameterKind::Float;
  } else if constexpr (std::is_same_v<P, std::string>) {
    p.kind = ParameterKind::String;
  } else if constexpr (std::is_same_v<Target, GameObject>) {
    static_assert(std::is_pointer_v<P> || std::is_lvalue_reference_v<A>);
    p.kind = ParameterKind::Object;
  } else {
    static_assert(std::is_base_of_v<Component, Target> && (std::is_pointer_v<P> || std::is_lvalue_reference_v<A>),
                  "a bindable operation takes a bool, a number, a text, an enumeration, an object or a component");
    p.kind = ParameterKind::Component;
    p.type = typeid(Target);
    p.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
  }
  return p;
}

// Calls `call` with the binding's constant as an A; false when A refers to
// something and it is gone while A cannot be null.
template <class A, class Call>
bool WithArgument(const BindingArgument& a, Call&& call) {
  using P = std::remove_cvref_t<A>;
  using Target = ReferredTo<A>;
  if constexpr (std::is_same_v<P, bool>) {
    call(a.boolean);
  } else if constexpr (std::is_enum_v<P> || std::is_integral_v<P>) {
    call(static_cast<P>(a.integer));
  } else if constexpr (std::is_floating_point_v<P>) {
    call(static_cast<P>(a.number));
  } else if constexpr (std::is_same_v<P, std::string>) {
    call(a.text);
  } else {
    Target* target = nullptr;
    if constexpr (std::is_same_v<Target, GameObject>)
      target = a.object.get();
    else
      target = dynamic_cast<Target*>(a.component.get());
    if constexpr (std::is_pointer_v<P>) {
      call(target);
    } else {
      if (!target) return false;
      call(*target);
    }
  }
  return true;
}

}  // namespace detail

// One bindable operation of T: a member function of T (or of a base class of
// T) or a plain function of T&, taking nothing or one parameter.
template <class T>
struct OperationSpec {
  const char* name;
  OperationParameter parameter;
  std::function<bool(Component&, const BindingArgument&)> run;

  // Picks the overload without parameters where a name has several.
  OperationSpec(const char* n, void (T::*member)())
      : name(n), run([member](Component& c, const BindingArgument&) {
          (static_cast<T&>(c).*member)();
          return true;
        }) {}
  template <class C, class R, class... A>
  OperationSpec(const char* n, R (C::*member)(A...)) : name(n) {
    Init<A...>([member](T& self, auto&&... args) { (self.*member)(std::forward<decltype(args)>(args)...); });
  }
  template <class C, class R, class... A>
  OperationSpec(const char* n, R (C::*member)(A...) const) : name(n) {
    Init<A...>([member](T& self, auto&&... args) { (self.*member)(std::forward<decltype(args)>(args)...); });
  }
  template <class R, class... A>
  OperationSpec(const char* n, R (*function)(T&, A...)) : name(n) {
    Init<A...>([function](T& self, auto&&... args) { function(self, std::forward<decltype(args)>(args)...); });
  }
  // A class-wide operation, run whichever component of the class is bound.
  template <class R>
  OperationSpec(const char* n, R (*function)()) : name(n) {
    Init<>([function](T&) { function(); });
  }

 private:
  template <class... A, class F>
  void Init(F call) {
    static_assert(sizeof...(A) <= 1, "a bindable operation takes at most one parameter");
    if constexpr (sizeof...(A) == 0) {
      run = [call](Component& c, const BindingArgument&) {
        call(static_cast<T&>(c));
        return true;
      };
    } else {
      parameter = detail::DescribeParameter<A...>();
      run = [call](Component& c, const BindingArgument& a) {
        return detail::WithArgument<A...>(a, [&](auto&& value) { call(static_cast<T&>(c), value); });
      };
    }
  }
};

template <class T>
class ComponentRegistration {
 public:
  using Visit = void (*)(FieldVisitor&, T&);
  ComponentRegistration(const char* name, Visit visit = nullptr,
                        std::initializer_list<OperationSpec<T>> operations = {}, Visit state = nullptr) {
    auto info = std::make_unique<ComponentInfo>(ComponentInfo{name, typeid(T), {}, {}, {}, {}, {}});
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info->make = [] { return std::unique_ptr<Component>(Component::Create<T>()); };
    if (visit) info->visit = [visit](FieldVisitor& v, Component& c) { visit(v, static_cast<T&>(c)); };
    if (state) info->visitState = [state](FieldVisitor& v, Component& c) { state(v, static_cast<T&>(c)); };
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    for (const OperationSpec<T>& op : operations) info->operations.push_back({op.name, op.parameter, op.run});
    Registry::Add(std::move(info));
  }
};

template <class E>
class EnumRegistration {
 public:
  EnumRegistration(const char* name, std::initializer_list<std::pair<const char*, int64_t>> members) {
    static_assert(std::is_enum_v<E>);
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    for (const auto& [member, value] : members) info->members.emplace_back(member, value);
    Registry::Add(std::move(info), typeid(E));
  }
  // The members of the enum's own table (enum_table.h), in table order.
  template <std::size_t N>
  EnumRegistration(const char* name, const EnumMember<E> (&members)[N]) {
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    for (const EnumMember<E>& member : members)
      info->members.emplace_back(member.name, static_cast<int64_t>(member.value));
    Registry::Add(std::move(info), typeid(E));
  }
};

template <class R>
class RecordRegistration {
 public:
  using Visit = void (*)(FieldVisitor&, R&);
  RecordRegistration(const char* name, Visit visit) {
    static_assert(std::is_default_constructible_v<R>);
    auto info = std::make_unique<RecordInfo>(RecordInfo{name, typeid(R), {}, {}});
    info->visit = [visit](FieldVisitor& v, void* r) { visit(v, *static_cast<R*>(r)); };
    info->make = [] { return std::static_pointer_cast<void>(std::make_shared<R>()); };
    Registry::Add(std::move(info));
  }
};

// A shared asset type with a loader of its own; fields hold std::shared_ptr<T>
// (or std::shared_ptr<Base> for one of the listed bases). The loader returns a
// std::shared_ptr<T> as std::shared_ptr<void>.
template <class T, class... Bases>
class AssetRegistration {
 public:
  AssetRegistration(const char* name, AssetLoader load) {
    auto view = [](const std::shared_ptr<void>& asset, std::type_index as) -> std::shared_ptr<void> {
      std::shared_ptr<T> typed = std::static_pointer_cast<T>(asset);
      if (as == typeid(T)) return typed;
      std::shared_ptr<void> out;
      ((as == typeid(Bases) ? (out = std::static_pointer_cast<Bases>(typed), 0) : 0), ...);
      return out;
    };
    Registry::Add(std::make_unique<AssetInfo>(AssetInfo{name, typeid(T), std::move(load), view}));
  }
};

// Visits the registered fields of a base class first, for a derived class's
// registration: engine::VisitBaseFields<Panel>(v, c).
template <class Base>
void VisitBaseFields(FieldVisitor& v, Base& component) {
  const ComponentInfo* info = Registry::FindComponent(typeid(Base));
  if (info && info->visit) info->visit(v, component);
}

// Copies the registered fields of `from` into `to`, a fresh component of the
// class `info` describes (what Instantiate does for a registered component, as
// a scene file sets them): values are copied, references and assets point at
// what the original's point at, and the setters of properties run on `to`.
void CopyRegisteredFields(const ComponentInfo& info, const Component& from, Component& to);

// Points every registered reference of a fresh copy at the copy's own objects
// (what Instantiate does for every component it copies).
void RemapRegisteredReferences(Component& component, const CloneMap& map);

}  // namespace engine
