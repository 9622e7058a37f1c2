#include "core/event_manager.h"

namespace game {

size_t EventHub::NextTypeKey() {
  static size_t next = 0;
  return next++;
}

EventHub& EventManager::Hub() {
  // Never destroyed: event instances outlive every scene and every static
  // object that might still unsubscribe on its way out.
  static EventHub* const hub = new EventHub();
  return *hub;
}

}  // namespace game
