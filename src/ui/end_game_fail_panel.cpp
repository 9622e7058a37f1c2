/*
 * Shows the restart button after a delay and reopens the level when that button is pressed. The
 * registration at the end exposes both methods by name for the scene to bind.
 */
#include "ui/end_game_fail_panel.h"

#include "core/game_manager.h"
#include "persistence/level_manager.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void EndGameFailPanel::StartFailPanelAnimations() {
  StartRoutine(delayAfterMultiplier, [this] {
    // Tested when the delay ends, not when it starts, because the reference may have become empty
    // meanwhile.
    if (restartButton) restartButton->SetActive(true);
  });
}

void EndGameFailPanel::RestartButtonPressed() {
  // Both managers are checked first, so no state is prepared for a level that cannot open.
  if (!GameManager::Instance || !LevelManager::Instance) {
    engine::Debug::LogError("EndGameFailPanel: the level cannot restart without a GameManager and a LevelManager", this);
    return;
  }
  GameManager::Instance->BeforeNextLevelActions();
  LevelManager::Instance->OpenCurrentLevel();
}


namespace {
const engine::ComponentRegistration<EndGameFailPanel> kRegisterEndGameFailPanel(
    "EndGameFailPanel",
    [](engine::FieldVisitor& v, EndGameFailPanel& c) {
      engine::VisitBaseFields<Panel>(v, c);
      v.Field("delayAfterMultiplier", c.delayAfterMultiplier);
      v.Field("restartButton", c.restartButton);
    },
    {{"StartFailPanelAnimations", &EndGameFailPanel::StartFailPanelAnimations},
     {"RestartButtonPressed", &EndGameFailPanel::RestartButtonPressed}});
}  // namespace

}  // namespace game
