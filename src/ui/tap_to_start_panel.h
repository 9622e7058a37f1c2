#pragma once
// TapToStartPanel: waits for the first tap of a level and starts the game.

#include "ui/panel.h"

namespace game {

class TapToStartPanel : public Panel {
 public:
  const char* TypeName() const override { return "TapToStartPanel"; }
  void Update() override;
};

}  // namespace game
