#include "core/game_state.h"

#include "platform/serialization/registry.h"

namespace game {

const char* ToString(GameState state) {
  switch (state) {
    case GameState::Play: return "Play";
    case GameState::Pause: return "Pause";
    case GameState::Success: return "Success";
    case GameState::GameFinished: return "GameFinished";
    case GameState::EndingStarted: return "EndingStarted";
    case GameState::EndingProcess: return "EndingProcess";
    case GameState::Failed: return "Failed";
  }
  return "?";
}


namespace {
const engine::EnumRegistration<GameState> kRegisterGameState(
    "GameState", {{"Play", 0}, {"Pause", 1}, {"Success", 2}, {"GameFinished", 3}, {"EndingStarted", 4},
                  {"EndingProcess", 5}, {"Failed", 6}});
}  // namespace

}  // namespace game
