/*
 * Handles the success screen's button by calling two managers in turn, GameManager before
 * LevelManager.
 */
#include "ui/end_game_success_panel.h"

#include "core/game_manager.h"
#include "persistence/level_manager.h"
#include "platform/log.h"

namespace game {

void EndGameSuccessPanel::NextButtonPressed() {
  // Checked together, so nothing is prepared when the level cannot open.
  if (!GameManager::Instance || !LevelManager::Instance) {
    engine::Debug::LogError("EndGameSuccessPanel: the level cannot open again without a GameManager and a LevelManager",
                            this);
    return;
  }
  GameManager::Instance->BeforeNextLevelActions();
  LevelManager::Instance->OpenCurrentLevel();
}

}  // namespace game
