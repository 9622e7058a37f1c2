/*
 * Exercises the object pools: building copies in advance, handing them out, taking them back and
 * surviving scene loads. A manager builds one container object per pool, with the inactive copies
 * as children, and keeps the parked copies in a slot map. Spawn takes a copy from that map and
 * wakes it, or makes a new one when the map is empty; Despawn puts it to sleep and back under the
 * container. Most checks read the manager's public pools directly, and the engine's log shows when
 * a pool had to grow or was not found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/serialization/scene_file.h"
#include "pooling/pool_manager.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;
using testing_support::EngineTest;

namespace {

// Counts its enable and disable hooks, to show when a copy goes live.
class Lifecycle : public engine::Behaviour {
 public:
  int enables = 0, disables = 0;
  // World position seen by the enable hook, which tells whether a copy was placed before or after
  // it woke.
  Vector3 positionAtEnable{0.0f};
  void OnEnable() override {
    ++enables;
    positionAtEnable = transform().position();
  }
  void OnDisable() override { ++disables; }
};

class PoolManagerTest : public EngineTest {
 protected:
  // The source object is switched off, so it does not take part in the scene beside its copies.
  GameObject* Template(const std::string& name) {
    GameObject* t = GameObject::Create(name);
    t->AddComponent<Lifecycle>();
    t->SetActive(false);
    return t;
  }
  // A manager with the given pools, made the way a scene makes it.
  PoolManager* Manager(std::vector<PoolManager::ObjectPool> pools, const std::string& name = "Pools") {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* m = go->AddComponent<PoolManager>();
    m->pools = std::move(pools);
    go->SetActive(true);
    return m;
  }
  static PoolManager::ObjectPool Pool(Pools::Types type, GameObject* prefab, int count) {
    PoolManager::ObjectPool p;
    p.prefab = engine::Prefab::FromObject(*prefab);
    // This is the number of copies built in advance, not an upper limit: a pool made with 0 still
    // hands out copies.
    p.maximumInstances = count;
    p.poolType = type;
    return p;
  }
};

TEST_F(PoolManagerTest, CopiesComeOutInSlotOrder) {
  PoolManager* m = Manager({Pool(Pools::Types::MiniFish, Template("Fish"), 3)});
  GameObject* container = m->pools[0].pool.get();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->name(), "[MiniFish]");
  ASSERT_EQ(container->transform().childCount(), 3);
  // The children stand in the order the copies were built, which is also their slot order at the
  // start.
  GameObject* a = &container->transform().GetChild(0)->gameObject();
  GameObject* b = &container->transform().GetChild(1)->gameObject();
  GameObject* c = &container->transform().GetChild(2)->gameObject();
  for (GameObject* copy : {a, b, c}) EXPECT_FALSE(copy->activeSelf());

  EXPECT_EQ(m->Spawn(Pools::Types::MiniFish, nullptr), a);
  EXPECT_EQ(m->Spawn(Pools::Types::MiniFish, nullptr), b);
  m->Despawn(Pools::Types::MiniFish, a);
  // A fills the slot B freed, which is now the lowest occupied one.
  EXPECT_EQ(m->Spawn(Pools::Types::MiniFish, nullptr), a);
  EXPECT_EQ(m->Spawn(Pools::Types::MiniFish, nullptr), c);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf() && c->activeSelf());
  // The pool's tempObject is left pointing at the copy handed out last.
  EXPECT_EQ(m->pools[0].tempObject.get(), c);
  // At most three copies were out at a time, so the three built in advance were enough.
  EXPECT_FALSE(log.Contains("Instantiating new one"));
}

// TakeFirst returns the entry in the lowest occupied slot, while Add fills the slot freed last.
// The order therefore depends on the history of takes and not on the age of the entries.
TEST_F(PoolManagerTest, PassiveMapReusesTheSlotFreedLast) {
  PassiveObjectMap map;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(GameObject::Create("o" + std::to_string(i)));
    map.Add(objects[i]->GetInstanceID(), objects[i]);
  }
  auto take = [&] { return map.TakeFirst().get(); };
  EXPECT_EQ(take(), objects[0]);
  EXPECT_EQ(take(), objects[1]);
  EXPECT_EQ(take(), objects[2]);                     // free slots, newest first: 2, 1, 0
  map.Add(objects[0]->GetInstanceID(), objects[0]);  // slot 2
  map.Add(objects[1]->GetInstanceID(), objects[1]);  // slot 1
  EXPECT_FALSE(map.Add(objects[1]->GetInstanceID(), objects[1])) << "one entry per object";
  EXPECT_EQ(map.size(), 3u);
  // Slot 0 is still free, slot 1 holds o1, slot 2 holds o0 and slot 3 still holds o3, so they come
  // out in that order. Taking from an empty map gives null.
  EXPECT_EQ(take(), objects[1]);
  EXPECT_EQ(take(), objects[0]);
  EXPECT_EQ(take(), objects[3]);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(take(), nullptr);
}

TEST_F(PoolManagerTest, EmptyPoolGrowsByOneAndSaysSo) {
  // Nothing is built in advance, so the first Spawn already finds the pool empty.
  PoolManager* m = Manager({Pool(Pools::Types::PopUpMoneyText, Template("Text"), 0)});
  GameObject* first = m->Spawn(Pools::Types::PopUpMoneyText, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(log.Count("PoolManager: PopUpMoneyText - passiveObjectsDictionary is empty. Instantiating new one."), 1);
  // The first copy is still out, so the pool has to grow a second time.
  GameObject* second = m->Spawn(Pools::Types::PopUpMoneyText, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(log.Count("Instantiating new one"), 2);

  m->Despawn(Pools::Types::PopUpMoneyText, first);
  EXPECT_EQ(m->Spawn(Pools::Types::PopUpMoneyText, nullptr), first);
  EXPECT_EQ(log.Count("Instantiating new one"), 2) << "a returned copy is reused without growing";
}

TEST_F(PoolManagerTest, SpawnPlacesBeforeTheCopyWakesAndDespawnPutsItBack) {
  PoolManager* m = Manager({Pool(Pools::Types::FishBone, Template("Bone"), 1)});
  GameObject* parent = GameObject::Create("Mouth");
  parent->transform().SetPosition({10, 0, 0});
  const Vector3 at{1, 2, 3};
  // The position is in world space: under a parent at x = 10 the copy must still read x = 1, where
  // a local position would give 11.
  GameObject* bone = m->Spawn(Pools::Types::FishBone, at, engine::math::Euler(0, 90, 0), &parent->transform());
  ASSERT_NE(bone, nullptr);
  auto* life = bone->GetComponent<Lifecycle>();
  EXPECT_EQ(bone->transform().parent(), &parent->transform());
  EXPECT_EQ(life->positionAtEnable, at) << "enable hooks run after the copy is placed";
  EXPECT_NEAR(bone->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Read here, because only the change made by the calls below matters.
  const int disablesBefore = life->disables;

  m->Despawn(Pools::Types::FishBone, bone);
  m->Despawn(Pools::Types::FishBone, bone);  // twice: one entry, parked again
  EXPECT_EQ(bone->transform().parent(), &m->pools[0].pool->transform());
  EXPECT_FALSE(bone->activeSelf());
  // Two calls but only one more disable: the second finds the copy already inactive and already
  // listed.
  EXPECT_EQ(life->disables, disablesBefore + 1);
  EXPECT_EQ(m->pools[0].passiveObjectsDictionary.size(), 1u);
  EXPECT_EQ(bone->transform().position(), at) << "the world pose is kept when parked";
}

TEST_F(PoolManagerTest, BoxSpawnStaysInsideTheBox) {
  // An empty pool makes each of the twenty spawns a new copy, since none is returned.
  PoolManager* m = Manager({Pool(Pools::Types::Turtle, Template("Turtle"), 0)});
  for (int i = 0; i < 20; ++i) {
    GameObject* t = m->Spawn(Pools::Types::Turtle, Vector3{-1, 5, 2}, Vector3{1, 5, 4}, engine::math::kIdentity);
    ASSERT_NE(t, nullptr);
    const Vector3 p = t->transform().position();
    // The corners share y = 5, so that coordinate must come out exactly, while x and z may fall
    // anywhere between theirs. Without a parent argument the copy stays under its container.
    EXPECT_TRUE(p.x >= -1 && p.x <= 1 && p.y == 5 && p.z >= 2 && p.z <= 4) << engine::math::ToString(p);
    EXPECT_EQ(t->transform().parent(), &m->pools[0].pool->transform());
  }
}

// Lookup by type stops at the first match. The second pool builds its two copies all the same, but
// Spawn and Despawn do not reach it.
TEST_F(PoolManagerTest, FirstPoolOfATypeServesAndTheSecondStillBuilds) {
  PoolManager* m =
      Manager({Pool(Pools::Types::Boat, Template("Red"), 1), Pool(Pools::Types::Boat, Template("Blue"), 2)});
  EXPECT_EQ(m->GetObjectPool(Pools::Types::Boat), &m->pools[0]);
  EXPECT_EQ(m->pools[1].pool->transform().childCount(), 2);
  GameObject* boat = m->Spawn(Pools::Types::Boat, nullptr);
  EXPECT_EQ(boat->name(), "Red(Clone)");
  m->Despawn(Pools::Types::Boat, boat);
  EXPECT_EQ(m->pools[0].passiveObjectsDictionary.size(), 1u);
  // Still 2: a copy returned to the wrong pool would have made it 3.
  EXPECT_EQ(m->pools[1].passiveObjectsDictionary.size(), 2u);
}

TEST_F(PoolManagerTest, MissingPoolsAndLostCopiesGiveNothing) {
  PoolManager* m = Manager({Pool(Pools::Types::Seal, Template("Seal"), 2)});
  EXPECT_EQ(m->Spawn(Pools::Types::Orca, nullptr), nullptr);
  EXPECT_TRUE(log.Contains("no pool of type Orca"));
  // A value without a name is reported by its number.
  EXPECT_EQ(m->Spawn(static_cast<Pools::Types>(7), nullptr), nullptr);
  EXPECT_TRUE(log.Contains("no pool of type 7"));

  GameObject* stray = GameObject::Create("Stray");
  m->Despawn(Pools::Types::Orca, stray);
  EXPECT_TRUE(log.Contains("no pool of type Orca to return Stray to"));
  // With no pool to go to, the object is left as it was: still active and without a parent.
  EXPECT_TRUE(stray->activeSelf());
  EXPECT_EQ(stray->transform().parent(), nullptr);

  // A passive copy destroyed by other code: its turn gives nothing, the next works.
  GameObject* first = &m->pools[0].pool->transform().GetChild(0)->gameObject();
  // Destroy takes effect with the next frame. The map is not told, so the dead copy keeps slot 0
  // and comes up first.
  GameObject::Destroy(first);
  Step();
  // Callers of Spawn must be ready for null even while the pool still has copies. The dead entry
  // is used up by this call, so after the next one the map is empty.
  EXPECT_EQ(m->Spawn(Pools::Types::Seal, nullptr), nullptr);
  EXPECT_NE(m->Spawn(Pools::Types::Seal, nullptr), nullptr);
  EXPECT_EQ(m->pools[0].passiveObjectsDictionary.size(), 0u);
}

TEST_F(PoolManagerTest, NamesOfPoolTypes) {
  EXPECT_STREQ(Pools::GetTypeStr(Pools::Types::PopUpMoneyText), "PopUpMoneyText");
  EXPECT_STREQ(Pools::GetTypeStr(Pools::Types::IceIsland), "IceIsland");
  // Null for a value without a name, so a caller needs a fallback. The container's name uses the
  // number instead.
  EXPECT_EQ(Pools::GetTypeStr(static_cast<Pools::Types>(11)), nullptr);
  PoolManager* m = Manager({Pool(static_cast<Pools::Types>(11), Template("Odd"), 0)});
  EXPECT_EQ(m->pools[0].pool->name(), "[11]");
}

TEST_F(PoolManagerTest, ContainersOutliveTheSceneAndASecondManagerLeaves) {
  // This builder adds nothing, so the load further down brings no new manager that could take over
  // Instance.
  engine::SceneManager::SetBuilder("scenes/Startup.json", [](engine::Scene&) { return true; });
  PoolManager* m = Manager({Pool(Pools::Types::Penguin, Template("Penguin"), 2)});
  EXPECT_EQ(PoolManager::Instance.get(), m);
  PoolManager* second = Manager({Pool(Pools::Types::Penguin, Template("Penguin2"), 2)}, "MorePools");
  // A Ref turns false once its object is destroyed, so it can be tested after the frame that
  // removes the second manager, when the raw pointer may no longer be used.
  engine::Ref<GameObject> secondObject = &second->gameObject();
  EXPECT_EQ(PoolManager::Instance.get(), m);
  Step();
  EXPECT_FALSE(secondObject) << "a second manager removes its own object";

  GameObject* penguin = m->Spawn(Pools::Types::Penguin, nullptr);  // stays under its container
  // Fetched before the load, because the manager and its pools go away with the scene.
  engine::Ref<GameObject> container = m->pools[0].pool;
  engine::Ref<GameObject> spawned = penguin;
  engine::SceneManager::LoadSceneNow(0);
  EXPECT_FALSE(PoolManager::Instance) << "the manager lives with its scene";
  ASSERT_TRUE(container);
  EXPECT_TRUE(spawned);
  // The spawned penguin and the one still parked.
  EXPECT_EQ(container->transform().childCount(), 2);
}

// Every level load makes a new manager with pools of its own; the pools of
// the levels before must not pile up in the surviving scene.
TEST_F(PoolManagerTest, LevelLoadsLeaveNoPoolsBehindButACopyInFlightComesHome) {
  int made = 0;
  // Runs on each load, so every level gets a fresh manager and three penguins.
  engine::SceneManager::SetBuilder("scenes/Startup.json", [&](engine::Scene&) {
    ++made;
    Manager({Pool(Pools::Types::Penguin, Template("Penguin"), 3)});
    return true;
  });
  engine::SceneManager::LoadSceneNow(0);
  Step();
  // The baseline is taken after one load and one frame. Each later load must clear the previous
  // container and its parked copies, or the count would grow.
  const size_t afterOne = engine().objectCount();
  for (int i = 0; i < 10; ++i) {
    engine::SceneManager::LoadSceneNow(0);
    Step();
  }
  EXPECT_EQ(made, 11);
  EXPECT_EQ(engine().objectCount(), afterOne) << "one level's pools, however many loads";

  // A copy out under its container when the level goes keeps that container
  // until it is back in a pool of the next level.
  engine::Ref<GameObject> flying = PoolManager::Instance->Spawn(Pools::Types::Penguin, nullptr);
  // Both references are taken from the manager of the level about to end.
  engine::Ref<GameObject> oldContainer = PoolManager::Instance->pools[0].pool;
  engine::SceneManager::LoadSceneNow(0);
  Step();
  ASSERT_TRUE(flying);
  EXPECT_TRUE(oldContainer) << "it still holds a copy in flight";
  // The new level's manager takes in a copy it did not build and moves it under its own container.
  // With nothing out any more, the old container goes in the next frame.
  PoolManager::Instance->Despawn(Pools::Types::Penguin, flying.get());
  Step();
  EXPECT_FALSE(oldContainer);
  EXPECT_TRUE(flying) << "the copy lives on in the new pool";
  // Three built by this level plus the one that came home.
  EXPECT_EQ(PoolManager::Instance->pools[0].passiveObjectsDictionary.size(), 4u);
}

}  // namespace

namespace {

TEST_F(PoolManagerTest, ASceneFileSetsUpThePools) {
  // The pool type may be given by name or by number; 10 is read as PopUpMoneyText. Both pools
  // share one prefab, named by its path below an inactive parent, which keeps the template itself
  // asleep.
  const auto result = engine::LoadSceneText(R"({ "objects": [
      { "name": "Templates", "active": false, "children": [ { "name": "Bone" } ] },
      { "name": "Pools", "components": [ { "type": "PoolManager", "fields": { "pools": [
          { "prefab": { "ref": "Templates/Bone" }, "maximumInstances": 2, "poolType": "FishBone" },
          { "prefab": { "ref": "Templates/Bone" }, "maximumInstances": 1, "poolType": 10 } ] } } ] } ] })",
                                            "pools.json");
  ASSERT_TRUE(result.ok) << result.error;
  // No Step is needed: the manager registers itself and builds its containers while the scene text
  // is loaded.
  ASSERT_TRUE(PoolManager::Instance);
  PoolManager& m = *PoolManager::Instance;
  ASSERT_EQ(m.pools.size(), 2u);
  EXPECT_EQ(m.pools[1].PoolType(), Pools::Types::PopUpMoneyText);
  EXPECT_EQ(m.pools[0].pool->transform().childCount(), 2);
  GameObject* bone = m.Spawn(Pools::Types::FishBone, nullptr);
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(bone->name(), "Bone(Clone)");
}

}  // namespace
