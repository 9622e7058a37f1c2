#include "core/player.h"

#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/packages/publisher_sdk.h"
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
  // A duplicate is only reported; the level start is counted once.
  if (Instance.get() != this) return;
  if (!SaveManager::Instance) {
    engine::Debug::LogError("Player: no SaveManager to number the level for the publisher SDK", this);
    return;
  }
  engine::PublisherSdk::Get().NotifyLevelStarted(SaveManager::Instance->state.levelCounter);
}

namespace {
const engine::ComponentRegistration<Player> kRegisterPlayer("Player");
}  // namespace

}  // namespace game
