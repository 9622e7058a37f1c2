#pragma once
// Separator: marks a barrier of the level that opens as the shark grows.

#include "platform/component.h"

namespace game {

class Separator : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "Separator"; }
};

}  // namespace game
