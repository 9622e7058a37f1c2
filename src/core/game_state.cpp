#include "core/game_state.h"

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

}  // namespace game
