/*
 * Runs the cycle of a pooled prey. Enabling it restores its colliders, clears its being-eaten
 * state and finds the spawner above it; ResetAndDespawn later mends it and hands it to that
 * spawner. The sibling components are looked up once in Awake, while the spawner is looked up anew
 * on each enable.
 */
#include "pooling/pool_object_controller.h"

#include "gameplay/get_eaten_controller.h"
#include "gameplay/object_to_multiple_pieces.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "pooling/pool_object_spawner.h"

namespace game {

void PoolObjectController::Awake() {
  _getEatenController = GetComponent<GetEatenController>();
  _objectToMultiplePieces = GetComponent<ObjectToMultiplePieces>();
}

void PoolObjectController::OnEnable() {
  NewlySpawnedFromPoolActions();
  // A reused copy can sit under a different spawner than last time, so a lookup in Awake would go
  // stale.
  _poolObjectSpawner = GetComponentInParent<PoolObjectSpawner>();
}

void PoolObjectController::NewlySpawnedFromPoolActions() {
  GetEatenController* prey = _getEatenController.get();
  if (!prey) {
    // Enabling repeats with each reuse, so the flag keeps the log to one error per copy.
    if (_reportedMissingPrey) return;
    _reportedMissingPrey = true;
    engine::Debug::LogError("PoolObjectController: " + gameObject().name() + " has no GetEatenController to make eatable",
                            this);
    return;
  }
  prey->EnableColliders();
  prey->SetBeingEatenFalse();
}

// Mending comes first because DespawnToPool may deactivate or destroy the object.
void PoolObjectController::ResetAndDespawn() {
  ResetObjectForPooling();
  DespawnToPool();
}

void PoolObjectController::ResetObjectForPooling() {
  if (ObjectToMultiplePieces* pieces = _objectToMultiplePieces.get()) pieces->ResetDestruction();
}

void PoolObjectController::DespawnToPool() {
  if (PoolObjectSpawner* spawner = _poolObjectSpawner.get()) {
    spawner->DeSpawn();
    return;
  }
  engine::GameObject::Destroy(&gameObject());
}

namespace {
const engine::ComponentRegistration<PoolObjectController> kRegisterPoolObjectController(
    "PoolObjectController", nullptr,
    {{"NewlySpawnedFromPoolActions", &PoolObjectController::NewlySpawnedFromPoolActions},
     {"ResetAndDespawn", &PoolObjectController::ResetAndDespawn},
     {"ResetObjectForPooling", &PoolObjectController::ResetObjectForPooling},
     {"DespawnToPool", &PoolObjectController::DespawnToPool}});
}  // namespace

}  // namespace game
