#pragma once

#include "ui/panel.h"

namespace game {

// A plain panel that holds the floating money texts.
class FloatingDollarTextPanel : public Panel {
 public:
  const char* TypeName() const override { return "FloatingDollarTextPanel"; }
};

}  // namespace game
