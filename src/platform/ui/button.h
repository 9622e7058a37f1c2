#pragma once
// Button: runs its click bindings when a finger presses and releases on it,
// unless it or a canvas group above it is not interactable.

#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/serialization/binding.h"
#include "platform/ui/pointer_events.h"

namespace engine {

// The callables a click runs, in the order they were added.
class ButtonClickedEvent {
 public:
  void AddListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  int listenerCount() const { return static_cast<int>(_listeners.size()); }
  // Runs the scene file's bindings, then every listener; a listener added during
  // the call waits for the next click.
  void Invoke() const;

  // Calls wired up in the scene file: {object, component, operation}.
  std::vector<Binding> bindings;

 private:
  std::vector<std::function<void()>> _listeners;
};

class Button final : public Behaviour, public IPointerClickHandler {
 public:
  const char* TypeName() const override { return "Button"; }

  // Whether the button takes clicks.
  bool interactable = true;
  // What a click runs.
  ButtonClickedEvent onClick;

  // Interactable itself, enabled, active, and allowed by every canvas group above.
  bool IsInteractable() const;
  void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
