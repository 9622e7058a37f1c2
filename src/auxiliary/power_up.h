#pragma once
// PowerUp: marks a pick-up that wandering characters may head for (they find it by its layer).

#include "platform/component.h"

namespace game {

class PowerUp final : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "PowerUp"; }
};

}  // namespace game
