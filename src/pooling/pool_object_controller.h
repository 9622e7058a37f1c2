#pragma once
// PoolObjectController: on every pooled prey. Each time the prey comes out of
// its pool it is made eatable again; once eaten it is put back together and
// returned to its spawner, or destroyed when it has none. The prey's parts
// take part through the hooks of pooling/pool_hooks.h.

#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class PoolObjectSpawner;

class PoolObjectController : public engine::Behaviour {
 public:
  // Colliders on, no longer being eaten.
  void NewlySpawnedFromPoolActions();
  void ResetAndDespawn();
  // Puts a broken prey back together.
  void ResetObjectForPooling();
  // To the spawner's pool, or destroyed without a spawner.
  void DespawnToPool();

  // The spawner found among the parents when the prey was enabled; null when none.
  PoolObjectSpawner* Spawner() const { return _poolObjectSpawner.get(); }

  const char* TypeName() const override { return "PoolObjectController"; }
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // The first parts of the object with each hook; empty when it has none.
  engine::Ref<engine::Component> _spawnedHook;
  engine::Ref<engine::Component> _returnedHook;
  engine::Ref<PoolObjectSpawner> _poolObjectSpawner;
  bool _reportedMissingPrey = false;
};

}  // namespace game
