#pragma once
// Binding: a call that a scene file wires up, such as a button's click running
// an operation of a panel: {"object": "Canvas/Panel", "component": "Panel",
// "operation": "OnPlayClicked"}. Only operations a component registered as
// bindable can be named. An operation that takes a parameter gets it from the
// binding as one constant, "argument": a bool, a whole number, a number, a
// text, an enumeration member by name, or a reference to an object or a
// component of the scene ({"ref": "A/B"}, optionally with "component").

#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ref.h"

namespace engine {

class Component;
class GameObject;

// What a bindable operation takes.
enum class ParameterKind { None, Bool, Int, Float, String, Enum, Object, Component };

struct OperationParameter {
  ParameterKind kind = ParameterKind::None;
  // The enumeration or component class of an Enum or Component parameter.
  std::type_index type = typeid(void);
  // Whether a Component parameter's class is `type` or derives from it.
  bool (*accepts)(const Component&) = nullptr;
  // Whole numbers the parameter holds (an Int parameter's own type).
  int64_t min = 0, max = 0;
};

// The constant a binding carries for its operation's parameter.
struct BindingArgument {
  ParameterKind kind = ParameterKind::None;
  bool boolean = false;
  int64_t integer = 0;  // Int, and an Enum member's value
  double number = 0;
  std::string text;
  Ref<GameObject> object;
  Ref<Component> component;
};

class Binding {
 public:
  Binding() = default;
  Binding(Component* target, std::string operation, BindingArgument argument = {});

  // The component whose operation runs; empty once that component is gone.
  Ref<Component> target;
  // The registered operation's name.
  std::string operation;
  // Its constant; kind None for an operation without a parameter.
  BindingArgument argument;

  // Runs the operation on the target. A target that has been destroyed counts as
  // absent and nothing runs; an operation the target does not offer is logged.
  void Invoke() const;
};

// Runs every binding in order, as a button does on a click.
void InvokeAll(const std::vector<Binding>& bindings);

}  // namespace engine
