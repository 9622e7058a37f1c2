#pragma once
// EndGameSuccessPanel: the level-success screen; its button moves on.

#include "ui/panel.h"

namespace game {

class EndGameSuccessPanel : public Panel {
 public:
  const char* TypeName() const override { return "EndGameSuccessPanel"; }
};

}  // namespace game
