#pragma once
// EndGameSuccessPanel: the level-success screen; its button moves on.

#include "ui/panel.h"

namespace game {

class EndGameSuccessPanel : public Panel {
 public:
  // Bound to the panel's button: prepares the saved state and opens the same
  // level again.
  void NextButtonPressed();

  const char* TypeName() const override { return "EndGameSuccessPanel"; }
};

}  // namespace game
