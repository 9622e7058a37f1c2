#include "platform/ui/button.h"

#include "platform/game_object.h"
#include "platform/ui/canvas_group.h"

namespace engine {

void ButtonClickedEvent::Invoke() const {
  // A copy: a listener may add or remove listeners while the click runs.
  const auto listeners = _listeners;
  InvokeAll(bindings);
  for (const auto& l : listeners)
    if (l) l();
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
