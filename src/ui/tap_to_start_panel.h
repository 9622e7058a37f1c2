#pragma once
// TapToStartPanel: the title of a level, waiting for its first tap; the tap
// starts the game. A press on another button (the settings, the pause) or on
// a panel opened over the title is that button's or panel's, not a start;
// the panel's own start button starts the game when pressed or clicked.

#include "platform/game_object.h"
#include "platform/ref.h"
#include "ui/panel.h"

namespace game {

class TapToStartPanel : public Panel {
 public:
  engine::Ref<engine::GameObject> startButton;  // the title's PLAY button; may be empty

  // Starts the game and hides the panel (bound to the start button).
  void StartGame();

  const char* TypeName() const override { return "TapToStartPanel"; }
  void Update() override;

 private:
  // Whether the press at the pointer landed on something that takes it for itself.
  bool PressTakenElsewhere() const;
};

}  // namespace game
