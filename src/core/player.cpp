#include "core/player.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Ref<Player> Player::Instance;

void Player::Awake() {
  if (Instance) {
    // A second shark marked as the player is a scene mistake: say so, keep the first.
    engine::Debug::LogError("Duplicate of " + gameObject().name(), &gameObject());
    return;
  }
  Instance = this;
}

void Player::Start() {
  // The publisher SDK hears here that a level started, numbered by the saved
  // level counter; that call lives with the save store.
}


namespace {
const engine::ComponentRegistration<Player> kRegisterPlayer("Player");
}  // namespace

}  // namespace game
