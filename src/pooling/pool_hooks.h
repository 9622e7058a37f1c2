#pragma once
// The hooks a pooled object's parts offer its PoolObjectController, so that
// pooling knows nothing of what the parts are (a prey, a breakable body): the
// controller calls them each time the object leaves its pool or goes back.

namespace game {

// Made ready to be met again each time the object comes out of its pool.
class SpawnedFromPoolHook {
 public:
  virtual void OnSpawnedFromPool() = 0;

 protected:
  ~SpawnedFromPoolHook() = default;
};

// Put back in order before the object goes back into its pool.
class ReturnedToPoolHook {
 public:
  virtual void OnReturnedToPool() = 0;

 protected:
  ~ReturnedToPoolHook() = default;
};

}  // namespace game
