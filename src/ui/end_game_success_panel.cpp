/*
 * Writes the round's earnings whenever the panel is enabled, showing 0 without a counter, and
 * reopens the current level from its button.
 */
#include "ui/end_game_success_panel.h"

#include <string>

#include "core/game_manager.h"
#include "persistence/level_manager.h"
#include "platform/log.h"
#include "ui/round_earnings.h"

namespace game {

void EndGameSuccessPanel::OnEnable() {
  if (!earnedText) return;
  earnedText->SetText("EARNED " + std::to_string(roundEarnings ? roundEarnings->Earned() : 0));
}

void EndGameSuccessPanel::NextButtonPressed() {
  // Both managers are checked first, so BeforeNextLevelActions does not run when no level can be
  // opened afterwards.
  if (!GameManager::Instance || !LevelManager::Instance) {
    engine::Debug::LogError("EndGameSuccessPanel: the level cannot open again without a GameManager and a LevelManager",
                            this);
    return;
  }
  GameManager::Instance->BeforeNextLevelActions();
  LevelManager::Instance->OpenCurrentLevel();
}

}  // namespace game
