/*
 * Keeps inactive copies of prefabs ready by type and lends them out instead of creating and
 * destroying objects. Awake fills the pools; Spawn takes a copy from a pool's passive map, places
 * it and activates it, and Despawn puts it under the container and back into the map. Whether a
 * copy is passive is decided by that map, not by its parent, since lent copies may stay under the
 * container. When a manager goes, containers with copies still out are kept in a list shared by
 * all managers and swept on later returns and starts.
 */
#include "pooling/pool_manager.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/serialization/registry.h"

namespace game {

using engine::GameObject;
using engine::Ref;

// ---------------------------------------------------------------------------
// PassiveObjectMap

bool PassiveObjectMap::Add(int id, GameObject* object) {
  // A copy returned twice keeps its one slot, so it cannot be handed out to two users.
  if (Contains(id)) return false;
  size_t slot;
  if (!_freeSlots.empty()) {
    // With slots 0 to 2 full, two takes free 0 and then 1. The next copy returned goes into 1, and
    // as 0 is still free, the next take finds it there.
    slot = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    slot = _slots.size();
    _slots.emplace_back();
  }
  _slots[slot] = Slot{id, object, true};
  _slotOf.emplace(id, slot);
  ++_count;
  return true;
}

Ref<GameObject> PassiveObjectMap::TakeFirst() {
  for (size_t i = 0; i < _slots.size(); ++i) {
    Slot& s = _slots[i];
    if (!s.occupied) continue;
    // The reference may be empty if the object was destroyed while passive; its entry is removed
    // all the same. The identifier is erased from the index before the slot is reset, as the reset
    // clears it.
    Ref<GameObject> out = std::move(s.object);
    _slotOf.erase(s.id);
    s = Slot{};
    _freeSlots.push_back(i);
    --_count;
    return out;
  }
  return {};
}

// ---------------------------------------------------------------------------
// ObjectPool

GameObject* PoolManager::ObjectPool::MakeCopy() {
  if (!prefab) {
    engine::Debug::LogError("PoolManager: " + Pools::NameOrNumber(poolType) + " has no prefab to copy");
    return nullptr;
  }
  GameObject* copy = prefab.Instantiate();
  if (!copy) return nullptr;
  // The copy is put to sleep before it enters the map, so entries made here are inactive from the
  // start.
  copy->SetActive(false);
  if (pool) copy->transform().SetParent(&pool->transform(), true);
  passiveObjectsDictionary.Add(copy->GetInstanceID(), copy);
  return copy;
}

void PoolManager::ObjectPool::InitializePool() {
  passiveObjectsDictionary = PassiveObjectMap();
  std::string name = "[";
  name += Pools::NameOrNumber(poolType);
  name += ']';
  GameObject* container = GameObject::Create(name);
  engine::DontDestroyOnLoad(*container);
  pool = container;
  for (int32_t i = 0; i < maximumInstances; ++i) {
    // A failed copy would fail again for the same prefab, so the loop stops and the error is
    // logged once instead of maximumInstances times.
    if (!MakeCopy()) break;
  }
}

Ref<GameObject> PoolManager::ObjectPool::GetNextObject() {
  // Counts entries, not living objects: an entry whose object was destroyed still prevents growth
  // and comes out as an empty reference. If the new copy cannot be made, the result is empty too.
  if (passiveObjectsDictionary.empty()) {
    engine::Debug::Log("PoolManager: " + Pools::NameOrNumber(poolType) +
                       " - passiveObjectsDictionary is empty. Instantiating new one.");
    MakeCopy();
  }
  tempObject = passiveObjectsDictionary.TakeFirst();
  return tempObject;
}

// ---------------------------------------------------------------------------
// PoolManager

Ref<PoolManager> PoolManager::Instance;

namespace {
// The container of a manager that has gone, kept while copies that were out
// when it went (a pop-up in flight) may still come back under it.
struct LeftContainer {
  Ref<GameObject> container;
  std::vector<Ref<GameObject>> out;
};

std::vector<LeftContainer>& LeftContainers() {
  static std::vector<LeftContainer> left;
  return left;
}

// A container stays as long as a copy that was out is alive and still its child. With two out, the
// return of one to another pool changes its parent but leaves the other holding the container;
// when that one moves or is destroyed, the container goes.
void SweepLeftContainers() {
  std::erase_if(LeftContainers(), [](const LeftContainer& c) {
    if (!c.container) return true;
    for (const Ref<GameObject>& copy : c.out)
      if (copy && copy->transform().parent() == &c.container->transform()) return false;
    GameObject::Destroy(c.container.get());
    return true;
  });
}
}  // namespace

void PoolManager::Awake() {
  // A second manager removes its own object before building any pool. Its OnDestroy then returns
  // early, since Instance is not that manager, and leaves the first one's containers alone.
  if (Instance) {
    GameObject::Destroy(&gameObject());
    return;
  }
  Instance = this;
  SweepLeftContainers();
  for (ObjectPool& p : pools) p.InitializePool();
}

void PoolManager::OnDestroy() {
  if (Instance.get() != this) return;
  for (ObjectPool& p : pools) {
    GameObject* container = p.pool.get();
    if (!container) continue;
    LeftContainer left{container, {}};
    // Children missing from the passive map are the copies in use. Copies spawned under another
    // parent are not found here and do not hold the container.
    for (int i = 0; i < container->transform().childCount(); ++i) {
      GameObject& child = container->transform().GetChild(i)->gameObject();
      if (!p.passiveObjectsDictionary.Contains(child.GetInstanceID())) left.out.emplace_back(&child);
    }
    LeftContainers().push_back(std::move(left));
  }
  SweepLeftContainers();
}

PoolManager::ObjectPool* PoolManager::GetObjectPool(Pools::Types poolType) {
  // With two pools of one type the first in the list serves every request. The pointer refers into
  // the vector, so it must not be kept across a change to the list.
  for (ObjectPool& p : pools)
    if (p.poolType == poolType) return &p;
  return nullptr;
}

GameObject* PoolManager::Spawn(Pools::Types poolType, std::optional<engine::Vector3> position,
                               std::optional<engine::Quaternion> rotation, engine::Transform* parent) {
  ObjectPool* p = GetObjectPool(poolType);
  if (!p) {
    engine::Debug::LogWarning("PoolManager: no pool of type " + Pools::NameOrNumber(poolType) + " to spawn from", this);
    return nullptr;
  }
  GameObject* obj = p->GetNextObject().get();
  if (!obj) return nullptr;
  // The parent comes first, because setting it keeps the world pose, and the given position and
  // rotation then apply in world space. Activation comes last so that OnEnable sees the final
  // place; PoolObjectController searches its parents there. Without a position the copy stays
  // where it last was.
  if (parent) obj->transform().SetParent(parent, true);
  if (position) obj->transform().SetPosition(*position);
  if (rotation) obj->transform().SetRotation(*rotation);
  obj->SetActive(true);
  return obj;
}

GameObject* PoolManager::Spawn(Pools::Types poolType, engine::Transform* parent) {
  return Spawn(poolType, std::nullopt, std::nullopt, parent);
}

GameObject* PoolManager::Spawn(Pools::Types poolType, const engine::Vector3& minVector,
                               const engine::Vector3& maxVector, const engine::Quaternion& rotation) {
  // Three draws in x, y, z order, so a seed gives the same spots every run.
  const float x = engine::Random::Range(minVector.x, maxVector.x);
  const float y = engine::Random::Range(minVector.y, maxVector.y);
  const float z = engine::Random::Range(minVector.z, maxVector.z);
  return Spawn(poolType, engine::Vector3{x, y, z}, rotation, nullptr);
}

void PoolManager::Despawn(Pools::Types poolType, GameObject* obj) {
  if (!obj) return;
  ObjectPool* p = GetObjectPool(poolType);
  if (!p || !p->pool) {
    engine::Debug::LogWarning(
        "PoolManager: no pool of type " + Pools::NameOrNumber(poolType) + " to return " + obj->name() + " to", this);
    return;
  }
  // The copy need not have been made by this pool: one lent by an earlier manager joins here, and
  // the change of parent releases its old container. That is why the sweep follows at the end.
  obj->transform().SetParent(&p->pool->transform(), true);
  p->passiveObjectsDictionary.Add(obj->GetInstanceID(), obj);
  obj->SetActive(false);
  SweepLeftContainers();
}

namespace {
// Every copy is made when the pool starts: a few zeros too many would take
// all memory before the first frame.
constexpr double kMaxPoolInstances = 10000;
constexpr double kMaxPools = 1000;

// Only the settings are visited. The container, the passive map and the last copy are running
// state that InitializePool and GetNextObject fill.
const engine::RecordRegistration<PoolManager::ObjectPool> kRegisterObjectPool(
    "PoolManager.ObjectPool", [](engine::FieldVisitor& v, PoolManager::ObjectPool& r) {
      v.Field("prefab", r.prefab);
      v.Field("maximumInstances", r.maximumInstances, engine::Range{0, kMaxPoolInstances});
      v.MakesCopies("maximumInstances", r.prefab, r.maximumInstances);
      v.Field("poolType", r.poolType);
    });
const engine::ComponentRegistration<PoolManager> kRegisterPoolManager("PoolManager", [](engine::FieldVisitor& v,
                                                                                        PoolManager& c) {
  v.Field("pools", c.pools, engine::Range{0, kMaxPools});
});
}  // namespace

}  // namespace game
