/*
 * Looks up an object's ParticleSpawnPoint and keeps it, so that a break can ask each holder where
 * its effect belongs.
 */
#include "gameplay/particle_spawn_point_holder.h"

#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void ParticleSpawnPointHolder::Awake() { spawnPoint = GetComponentInChildren<ParticleSpawnPoint>(); }

ParticleSpawnPoint* ParticleSpawnPointHolder::SpawnPoint() {
  // Searches again while nothing is held, so a spawn point added after Awake is still found.
  // Without one the result is null, and the caller has to check for it.
  if (!spawnPoint) spawnPoint = GetComponentInChildren<ParticleSpawnPoint>();
  return spawnPoint.get();
}

namespace {
const engine::ComponentRegistration<ParticleSpawnPoint> kRegisterParticleSpawnPoint("ParticleSpawnPoint");
const engine::ComponentRegistration<ParticleSpawnPointHolder> kRegisterParticleSpawnPointHolder(
    "ParticleSpawnPointHolder");
}  // namespace

}  // namespace game
