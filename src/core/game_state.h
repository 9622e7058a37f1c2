#pragma once
#include <cstdint>

#include "platform/serialization/enum_table.h"

namespace game {

// What the running level is doing. Scene data and saved logs carry the values.
enum class GameState : int32_t {
  Play = 0,           // being played; also the value before the game manager's first frame
  Pause = 1,          // waiting for the first tap, or a new level scene is being prepared
  Success = 2,        // never entered
  GameFinished = 3,   // an end panel has been opened
  EndingStarted = 4,  // an ending runs its delay
  EndingProcess = 5,  // never entered; the state setter still reacts to it
  Failed = 6,         // never entered; the state setter still reacts to it
};

// The members' names, for logs and scene files alike.
inline constexpr engine::EnumMember<GameState> kGameStateMembers[] = {
    {GameState::Play, "Play"},
    {GameState::Pause, "Pause"},
    {GameState::Success, "Success"},
    {GameState::GameFinished, "GameFinished"},
    {GameState::EndingStarted, "EndingStarted"},
    {GameState::EndingProcess, "EndingProcess"},
    {GameState::Failed, "Failed"},
};

const char* ToString(GameState state);

}  // namespace game
