#pragma once
// FireEventOnClick: a UI element that, when pressed, sends a message by name
// to another object, so a designer can wire a press without a button.

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class FireEventOnClick : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  engine::Ref<engine::GameObject> gO;  // receiver of the message
  std::string messageToSend;           // name of the operation its components run

  void OnPointerDown(const engine::PointerEventData& eventData) override;

  const char* TypeName() const override { return "FireEventOnClick"; }
};

}  // namespace game
