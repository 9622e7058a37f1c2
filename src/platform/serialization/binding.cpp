#include "platform/serialization/binding.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace engine {

Binding::Binding(Component* target, std::string operation, BindingArgument argument)
    : target(target), operation(std::move(operation)), argument(std::move(argument)) {}

void Binding::Invoke() const {
  Component* c = target.get();
  if (!c) return;
  const ComponentInfo::Operation* op = Registry::FindOperation(*c, operation);
  if (!op) {
    const ComponentInfo* info = Registry::ComponentOf(*c);
    Debug::LogError("A binding names " + operation + ", which " + (info ? info->name : std::string(c->TypeName())) +
                        " does not offer",
                    &c->gameObject());
    return;
  }
  RunningScope running(c);
  if (!op->run(*c, argument))
    Debug::LogWarning("A binding of " + operation + " points at an object that is gone; " + operation + " did not run",
                      &c->gameObject());
}

void InvokeAll(const std::vector<Binding>& bindings) {
  // A binding may change the list it belongs to (a click that closes its panel).
  const std::vector<Binding> copy = bindings;
  for (const Binding& b : copy) b.Invoke();
}

void GameObject::SendMessage(const std::string& operation) {
  // Collected first: an operation may add or remove components. One that an
  // earlier receiver destroys (it, or its object) hears nothing; one already
  // on its way out when the message came still does.
  struct Receiver {
    Ref<Component> component;
    const ComponentInfo::Operation* op;
    bool doomed;
  };
  auto doomed = [this](const Component& c) { return c._destroyQueued || _destroyQueued; };
  std::vector<Receiver> receivers;
  for (const auto& c : _components) {
    if (!c->alive()) continue;
    // A message carries no argument: only operations without a parameter answer it.
    if (const ComponentInfo::Operation* op = Registry::FindOperation(*c, operation);
        op && op->parameter.kind == ParameterKind::None)
      receivers.push_back({c.get(), op, doomed(*c)});
  }
  if (receivers.empty()) {
    Debug::LogError("SendMessage " + operation + " has no receiver!", this);
    return;
  }
  // Each receiver runs as itself: what it starts (a tween, a routine) is its
  // own, not the sender's, and outlives a sender that goes away.
  for (const Receiver& r : receivers) {
    Component* c = r.component.get();
    if (!c || (doomed(*c) && !r.doomed)) continue;
    RunningScope running(c);
    r.op->run(*c, {});
  }
}

}  // namespace engine
