#pragma once
// EndGameFailPanel: the failed-level screen; its restart button shows up a
// moment after the panel's animations begin.

#include "platform/game_object.h"
#include "platform/ref.h"
#include "ui/panel.h"

namespace game {

class EndGameFailPanel : public Panel {
 public:
  float delayAfterMultiplier = 0.5f;  // seconds of game time before the restart button shows
  engine::Ref<engine::GameObject> restartButton;

  // Bound in the scene.
  void StartFailPanelAnimations();
  // Bound to the restart button: prepares the saved state and opens the same
  // level again.
  void RestartButtonPressed();

  const char* TypeName() const override { return "EndGameFailPanel"; }
  // Shown: the restart button follows after its delay.
  void OnEnable() override;
};

}  // namespace game
