#pragma once
// PoolManager: one pool of inactive copies per pool type, handed out with
// Spawn and taken back with Despawn. Copies are never destroyed by the pools,
// and the containers that hold the passive copies survive scene loads.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/serialization/prefab.h"
#include "pooling/pools.h"

namespace game {

// The passive copies of a pool, by object identifier, in numbered slots.
// A copy handed out frees its slot; a copy taken back fills the slot freed
// most recently, or a new one after the last; the copy handed out next is the
// one in the lowest occupied slot. So a copy just taken back is usually the
// next one out, and the pool keeps reusing the same few warm objects.
class PassiveObjectMap {
 public:
  bool empty() const { return _count == 0; }
  size_t size() const { return _count; }
  bool Contains(int id) const { return _slotOf.count(id) != 0; }
  // False when the identifier is already in the map.
  bool Add(int id, engine::GameObject* object);
  // The entry in the lowest occupied slot, taken out; empty when none.
  engine::Ref<engine::GameObject> TakeFirst();

 private:
  struct Slot {
    int id = 0;
    engine::Ref<engine::GameObject> object;
    bool occupied = false;
  };
  std::vector<Slot> _slots;
  std::vector<size_t> _freeSlots;  // most recently freed last
  std::unordered_map<int, size_t> _slotOf;
  size_t _count = 0;
};

class PoolManager : public engine::Behaviour {
 public:
  // One pool; set up per scene in the `pools` list.
  struct ObjectPool {
    engine::Prefab prefab;                          // the template copied to fill the pool
    int32_t maximumInstances = 0;                   // copies made at start; not an upper bound
    Pools::Types poolType = Pools::Types::Example;  // the type the pool is found under

    PassiveObjectMap passiveObjectsDictionary;   // the passive copies
    engine::Ref<engine::GameObject> pool;        // container of the passive copies
    engine::Ref<engine::GameObject> tempObject;  // the copy handed out last

    int32_t MaximumInstances() const { return maximumInstances; }
    Pools::Types PoolType() const { return poolType; }
    void SetPoolType(Pools::Types type) { poolType = type; }

    // Builds the container and the first copies.
    void InitializePool();
    // Takes one passive copy out, growing the pool by one when none is left.
    // Empty when the copy was destroyed by other code while passive.
    engine::Ref<engine::GameObject> GetNextObject();

   private:
    engine::GameObject* MakeCopy();
  };

  static engine::Ref<PoolManager> Instance;

  std::vector<ObjectPool> pools;

  const char* TypeName() const override { return "PoolManager"; }
  void Awake() override;
  // The containers survive the scene change that takes their manager away,
  // but nobody can reach the copies waiting in them any more: those go, and a
  // container goes once the copies that were out (a pop-up in flight) have
  // come back to a pool of the next scene. Without this every level load would
  // leave a full set of pools behind.
  void OnDestroy() override;

  // Hands out a copy: under `parent` (keeping its world pose) or under its
  // container, then placed and turned when given, then activated. Null when
  // no pool has the type or the copy is gone.
  engine::GameObject* Spawn(Pools::Types poolType, std::optional<engine::Vector3> position,
                            std::optional<engine::Quaternion> rotation, engine::Transform* parent);
  engine::GameObject* Spawn(Pools::Types poolType, engine::Transform* parent);
  // At a random point of the box from minVector to maxVector, without parent.
  engine::GameObject* Spawn(Pools::Types poolType, const engine::Vector3& minVector, const engine::Vector3& maxVector,
                            const engine::Quaternion& rotation);
  // Takes `obj` back into the pool of that type and deactivates it.
  void Despawn(Pools::Types poolType, engine::GameObject* obj);
  // The first pool of that type in `pools`, or null.
  ObjectPool* GetObjectPool(Pools::Types poolType);
};

}  // namespace game
