/*
 * Looks state names up in the shared member table and registers that table under "GameState".
 */
#include "core/game_state.h"

#include "platform/serialization/registry.h"

namespace game {

const char* ToString(GameState state) {
  const char* name = engine::EnumName(kGameStateMembers, state);
  // A number outside the table, such as 7, still prints.
  return name ? name : "?";
}

namespace {
const engine::EnumRegistration<GameState> kRegisterGameState("GameState", kGameStateMembers);
}  // namespace

}  // namespace game
