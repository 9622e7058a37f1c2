#pragma once

#include "ui/panel.h"

namespace game {

// A plain panel shown when a level is completed.
class LevelCompletedPanel : public Panel {
 public:
  const char* TypeName() const override { return "LevelCompletedPanel"; }
};

}  // namespace game
