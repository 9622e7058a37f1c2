#pragma once
// ObjectSpawnerMessageHandler: marks a collectable that a spawner hands out,
// so that the collectable can find it; it does nothing of its own.

#include "platform/component.h"

namespace game {

class ObjectSpawnerMessageHandler final : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "ObjectSpawnerMessageHandler"; }
};

}  // namespace game
