#include "ui/end_game_fail_panel.h"

#include "core/game_manager.h"
#include "persistence/level_manager.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/serialization/registry.h"

namespace game {

void EndGameFailPanel::OnEnable() { StartFailPanelAnimations(); }

void EndGameFailPanel::StartFailPanelAnimations() {
  // Hidden again each time, so that it always comes after the delay.
  if (restartButton) restartButton->SetActive(false);
  StartRoutine(delayAfterMultiplier, [this] {
    if (restartButton) restartButton->SetActive(true);
  });
}

void EndGameFailPanel::RestartButtonPressed() {
  if (!GameManager::Instance) {
    engine::Debug::LogError("EndGameFailPanel: the level cannot restart without a GameManager", this);
    return;
  }
  GameManager::Instance->BeforeNextLevelActions();
  if (LevelManager::Instance) {
    LevelManager::Instance->OpenCurrentLevel();
    return;
  }
  // A level opened on its own has no level order to ask: it plays again as it is.
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex());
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
