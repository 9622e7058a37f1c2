#pragma once
// Binding: a call that a scene file wires up, such as a button's click running
// an operation of a panel: {"object": "Canvas/Panel", "component": "Panel",
// "operation": "OnPlayClicked"}. Only operations a component registered as
// bindable can be named.

#include <string>
#include <vector>

#include "platform/ref.h"

namespace engine {

class Component;

class Binding {
 public:
  Binding() = default;
  Binding(Component* target, std::string operation);

  // The component whose operation runs; empty once that component is gone.
  Ref<Component> target;
  // The registered operation's name.
  std::string operation;

  // Runs the operation on the target. A target that has been destroyed counts as
  // absent and nothing runs; an operation the target does not offer is logged.
  void Invoke() const;
};

// Runs every binding in order, as a button does on a click.
void InvokeAll(const std::vector<Binding>& bindings);

}  // namespace engine
