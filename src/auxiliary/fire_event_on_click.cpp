/*
 * Forwards a pointer press on this element to another object as a message chosen by name, so
 * neither side needs to know the other's type. Without a receiver the press only logs an error.
 */
#include "auxiliary/fire_event_on_click.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void FireEventOnClick::OnPointerDown(const engine::PointerEventData&) {
  engine::GameObject* receiver = gO.get();
  if (!receiver) {
    engine::Debug::LogError(
        "SendMessage " + messageToSend + " has no receiver! (" + gameObject().name() + " has no gO)", this);
    return;
  }
  receiver->SendMessage(messageToSend);
}

namespace {
const engine::ComponentRegistration<FireEventOnClick> kRegisterFireEventOnClick(
    "FireEventOnClick", [](engine::FieldVisitor& v, FireEventOnClick& c) {
      v.Field("gO", c.gO);
      v.Field("messageToSend", c.messageToSend);
    });
}  // namespace

}  // namespace game
