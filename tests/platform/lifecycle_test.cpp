#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

std::vector<std::string>* g_events = nullptr;

// Writes every hook it gets as "name.Hook".
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string name = "") : id(std::move(name)) {}
  std::string id;
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* hook) { g_events->push_back(id + "." + hook); }
};

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events = &events;
  }
  void TearDown() override {
    EngineTest::TearDown();
    g_events = nullptr;
  }
  Recorder* Make(const std::string& id, Transform* parent = nullptr, bool active = true) {
    GameObject* go = GameObject::Create(id, parent);
    if (!active) go->SetActive(false);
    return go->AddComponent<Recorder>(id);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
  std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, CreationStartUpdateLateUpdateOrder) {
  Recorder* parent = Make("p");
  Make("c", &parent->transform());
  EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (V{"p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (V{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
  Recorder* r = Make("a", nullptr, /*active=*/false);
  Step(2);
  EXPECT_EQ(Take(), V{});
  r->gameObject().SetActive(true);
  EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentCascadesAndReactivationSkipsAwakeAndStart) {
  Recorder* p = Make("p");
  Make("c", &p->transform());
  Recorder* hidden = Make("h", &p->transform(), /*active=*/false);
  Step();
  Take();
  p->gameObject().SetActive(false);
  EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(hidden->gameObject().activeInHierarchy());
  Step();
  EXPECT_EQ(Take(), V{});
  p->gameObject().SetActive(true);
  EXPECT_EQ(Take(), (V{"p.OnEnable", "c.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (V{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
}

// An object made during Update wakes at once and starts before its first
// Update, in the next frame.
class Spawner : public Behaviour {
 public:
  bool spawned = false;
  Recorder* made = nullptr;
  void Update() override {
    if (spawned) return;
    spawned = true;
    GameObject* go = GameObject::Create("n");
    made = go->AddComponent<Recorder>("n");
  }
};

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsNextFrame) {
  GameObject::Create("spawner")->AddComponent<Spawner>();
  Step();
  // No LateUpdate either before the first Start.
  EXPECT_EQ(Take(), (V{"n.Awake", "n.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (V{"n.Start", "n.Update", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndRefEmptiesThen) {
  Recorder* p = Make("p");
  Recorder* c = Make("c", &p->transform());
  Ref<Recorder> ref(c);
  Ref<GameObject> go(&p->gameObject());
  Step();
  Take();

  class Killer : public Behaviour {
   public:
    Ref<GameObject> target;
    bool sawAlive = false;
    void Update() override {
      if (!target) return;
      Object::Destroy(target.get());
      sawAlive = static_cast<bool>(target);  // still there until the frame ends
    }
  };
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  killer->target = &p->gameObject();
  Step();
  EXPECT_TRUE(killer->sawAlive);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(go);
  // Marked in Update: no LateUpdate for p any more; its child is not marked
  // itself and keeps its hooks until the tree goes.
  const V expected{"p.Update", "c.Update", "c.LateUpdate",
                   "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"};
  EXPECT_EQ(Take(), expected);
  Step();
  EXPECT_EQ(Take(), V{});
}

TEST_F(LifecycleTest, DisabledBehaviourGetsAwakeButNoStartUntilEnabled) {
  GameObject* go = GameObject::Create("d");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>("d");
  r->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"d.Awake"}));
  Step();
  EXPECT_EQ(Take(), V{});
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (V{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsTheObject) {
  Recorder* r = Make("x");
  Ref<Recorder> ref(r);
  GameObject& go = r->gameObject();
  Step();
  Take();
  Object::Destroy(r);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(go.alive());
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  // Marked before the frame: no per-frame hook in it, only the teardown.
  EXPECT_EQ(Take(), (V{"x.OnDisable", "x.OnDestroy"}));
}

TEST_F(LifecycleTest, WholeSceneWakesBeforeAnyStartAndFindsItsPeers) {
  class Peer : public Behaviour {
   public:
    int peersSeenInAwake = -1;
    void Awake() override { peersSeenInAwake = static_cast<int>(FindObjectsOfType<Peer>().size()); }
  };
  engine().SetSceneBuilder("scenes/Startup.json", [](Scene&) {
    for (int i = 0; i < 3; ++i) GameObject::Create("peer" + std::to_string(i))->AddComponent<Peer>();
    return true;
  });
  SceneManager::LoadSceneNow(0);
  auto peers = FindObjectsOfType<Peer>();
  ASSERT_EQ(peers.size(), 3u);
  // Every Awake of a loading scene runs once all of its objects exist.
  for (Peer* p : peers) EXPECT_EQ(p->peersSeenInAwake, 3);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlySurvivingObjects) {
  Recorder* stays = Make("stays");
  Recorder* goes = Make("goes");
  Recorder* child = Make("child", &stays->transform());
  DontDestroyOnLoad(child->gameObject());  // marks the whole root
  Ref<Recorder> staysRef(stays), goesRef(goes), childRef(child);
  Step();
  SceneManager::LoadScene(0);
  EXPECT_TRUE(goesRef);  // the load waits for the end of the frame
  Step();
  EXPECT_TRUE(staysRef);
  EXPECT_TRUE(childRef);
  EXPECT_FALSE(goesRef);
  EXPECT_TRUE(stays->gameObject().survivesSceneLoads());
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Startup");
}

class Counter : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
class NoHooks : public Behaviour {};

TEST_F(LifecycleTest, OnlyComponentsOverridingAHookAreVisited) {
  EXPECT_EQ(HookBitsOf<NoHooks>(), 0u);
  EXPECT_EQ(HookBitsOf<Counter>(), static_cast<uint32_t>(kHookUpdate));
  EXPECT_EQ(HookBitsOf<Recorder>(), static_cast<uint32_t>(kHookUpdate | kHookLateUpdate));
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  Step(3);
  EXPECT_EQ(c->updates, 3);
  c->SetEnabled(false);
  Step(2);
  EXPECT_EQ(c->updates, 3);
}

}  // namespace
