/*
 * Links a pooled object to its own parts and to the spawner above it. Awake finds the parts once
 * through their hooks; each OnEnable wakes them and renews the link to the spawner, which may
 * differ from the last time. On the way back the parts are reset first, and then the spawner takes
 * the object or it is destroyed.
 */
#include "pooling/pool_object_controller.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "pooling/pool_hooks.h"
#include "pooling/pool_object_spawner.h"

namespace game {

namespace {
// The first component of `owner`'s object that offers hook H, as a component.
template <class H>
engine::Component* FirstWithHook(const engine::Component& owner) {
  // The hook classes are no components themselves, so this casts across to the component side of
  // the same object, which a Ref can hold. No hook found gives null.
  return dynamic_cast<engine::Component*>(owner.GetComponent<H>());
}
}  // namespace

void PoolObjectController::Awake() {
  _spawnedHook = FirstWithHook<SpawnedFromPoolHook>(*this);
  _returnedHook = FirstWithHook<ReturnedToPoolHook>(*this);
}

void PoolObjectController::OnEnable() {
  NewlySpawnedFromPoolActions();
  PoolObjectSpawner* before = _poolObjectSpawner.get();
  PoolObjectSpawner* now = GetComponentInParent<PoolObjectSpawner>();
  // A point stops watching its prey while the prey promises to say when it
  // is gone; a prey that moved to another point can keep that promise only there.
  if (before && before != now) before->PreyStopsTelling(gameObject());
  _poolObjectSpawner = now;
  if (now) now->PreyWillTell(gameObject());
}

void PoolObjectController::OnDestroy() {
  // A destroyed prey can no longer report that it is gone, so the spawner is told not to rely on
  // it.
  if (PoolObjectSpawner* spawner = _poolObjectSpawner.get()) spawner->PreyStopsTelling(gameObject());
}

void PoolObjectController::NewlySpawnedFromPoolActions() {
  auto* prey = dynamic_cast<SpawnedFromPoolHook*>(_spawnedHook.get());
  if (!prey) {
    // Pooled objects are enabled again and again; the flag limits the error to one per object.
    if (_reportedMissingPrey) return;
    _reportedMissingPrey = true;
    engine::Debug::LogError(
        "PoolObjectController: " + gameObject().name() + " has no GetEatenController to make eatable", this);
    return;
  }
  prey->OnSpawnedFromPool();
}

void PoolObjectController::ResetAndDespawn() {
  // The reset has to come first, since the second step gives the object away or destroys it.
  ResetObjectForPooling();
  DespawnToPool();
}

void PoolObjectController::ResetObjectForPooling() {
  // Unlike the spawn hook, this one is optional and its absence is not reported.
  if (auto* parts = dynamic_cast<ReturnedToPoolHook*>(_returnedHook.get())) parts->OnReturnedToPool();
}

void PoolObjectController::DespawnToPool() {
  if (PoolObjectSpawner* spawner = _poolObjectSpawner.get()) {
    spawner->DeSpawn();
    return;
  }
  engine::GameObject::Destroy(&gameObject());
}

namespace {
// There are no fields to visit, hence the null visitor; the list makes the methods callable by
// name, so renaming one of these strings breaks data that uses it.
const engine::ComponentRegistration<PoolObjectController> kRegisterPoolObjectController(
    "PoolObjectController", nullptr,
    {{"NewlySpawnedFromPoolActions", &PoolObjectController::NewlySpawnedFromPoolActions},
     {"ResetAndDespawn", &PoolObjectController::ResetAndDespawn},
     {"ResetObjectForPooling", &PoolObjectController::ResetObjectForPooling},
     {"DespawnToPool", &PoolObjectController::DespawnToPool}});
}  // namespace

}  // namespace game
