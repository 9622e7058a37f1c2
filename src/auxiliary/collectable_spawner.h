#pragma once
// CollectableSpawner: marks where collectables come from; scenes place it, nothing reads it.

#include "platform/component.h"

namespace game {

class CollectableSpawner final : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "CollectableSpawner"; }
};

}  // namespace game
