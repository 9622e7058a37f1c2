#pragma once
// ParticleSpawnPoint: marks where a breakable piece's effect appears.

#include "platform/component.h"

namespace game {

class ParticleSpawnPoint : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "ParticleSpawnPoint"; }
};

}  // namespace game
