#pragma once
// ParticleSpawnPointHolder: on each piece of a breakable, the anchor its
// effect is spawned at.

#include "gameplay/particle_spawn_point.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class ParticleSpawnPointHolder : public engine::Behaviour {
 public:
  // The first spawn point on the piece or its active children, found on creation.
  engine::Ref<ParticleSpawnPoint> spawnPoint;

  // The spawn point, looked up now if the piece has not woken yet (pieces
  // sleep inactive until the break switches them on).
  ParticleSpawnPoint* SpawnPoint();

  const char* TypeName() const override { return "ParticleSpawnPointHolder"; }
  void Awake() override;
};

}  // namespace game
