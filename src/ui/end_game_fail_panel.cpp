#include "ui/end_game_fail_panel.h"

namespace game {

void EndGameFailPanel::StartFailPanelAnimations() {
  StartRoutine(delayAfterMultiplier, [this] {
    if (restartButton) restartButton->SetActive(true);
  });
}

}  // namespace game
