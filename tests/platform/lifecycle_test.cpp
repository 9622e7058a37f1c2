/*
 * Pins down when component hooks run, in which order, and what happens when hooks themselves
 * change the scene. Recording components append "id.Hook" strings to one list that the fixture
 * owns and g_events points to; tests act, step frames and compare what Take returns. The first
 * tests cover waking, starting, updating and destroying. Later ones run work from inside hooks
 * through std::function members, first while objects wake and then while trees or scenes are torn
 * down. Since the list is shared, a test calls Take to drop setup events before the part it wants
 * to compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Null outside a test. The recording hooks dereference it without a check, so their components may
// run only between the fixture's SetUp and TearDown.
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
    // The base goes first: hooks that run while it tears the engine down still find the list.
    EngineTest::TearDown();
    g_events = nullptr;
  }
  // With active false the object is switched off before the component arrives, so adding it logs
  // nothing. Otherwise Awake and OnEnable are already in the list when this returns.
  Recorder* Make(const std::string& id, Transform* parent = nullptr, bool active = true) {
    GameObject* go = GameObject::Create(id, parent);
    if (!active) go->SetActive(false);
    return go->AddComponent<Recorder>(id);
  }
  // Swapping leaves the list empty, so a comparison covers just the events since the last Take.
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
  // The frame goes phase by phase, not object by object: both Starts, then both Updates, then both
  // LateUpdates, with the parent ahead of its child in each.
  EXPECT_EQ(Take(), (V{"p.Start", "c.Start", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (V{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
  Recorder* r = Make("a", nullptr, /*active=*/false);
  // Frames that pass while the object is off neither wake nor start it, and they are not made up
  // for later.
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
  // Switched off by itself and not just through its parent, so turning the parent off and on again
  // must leave it asleep without a single event.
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
    // One object is enough; without the guard each frame would add another "n" and its wake-up
    // events to the list.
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
  // One reference watches a component and the other an object. They are taken on different
  // objects, so the test also sees that the child goes along with the marked parent.
  Ref<Recorder> ref(c);
  Ref<GameObject> go(&p->gameObject());
  Step();
  Take();

  class Killer : public Behaviour {
   public:
    Ref<GameObject> target;
    bool sawAlive = false;
    void Update() override {
      // The reference empties once the object is gone, so in later frames this Update does
      // nothing.
      if (!target) return;
      Object::Destroy(target.get());
      sawAlive = static_cast<bool>(target);  // still there until the frame ends
    }
  };
  // Made after p and c, so their Updates have already run when this one marks p. That is why the
  // expected list holds p.Update but no p.LateUpdate.
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  killer->target = &p->gameObject();
  Step();
  EXPECT_TRUE(killer->sawAlive);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(go);
  // Marked in Update: no LateUpdate for p any more; its child is not marked
  // itself and keeps its hooks until the tree goes.
  const V expected{"p.Update", "c.Update", "c.LateUpdate", "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"};
  EXPECT_EQ(Take(), expected);
  Step();
  EXPECT_EQ(Take(), V{});
}

TEST_F(LifecycleTest, DisabledBehaviourGetsAwakeButNoStartUntilEnabled) {
  GameObject* go = GameObject::Create("d");
  // The object has to be off while the component is added; on an active object OnEnable would run
  // before SetEnabled(false) could prevent it.
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>("d");
  r->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"d.Awake"}));
  Step();
  EXPECT_EQ(Take(), V{});
  // The component has been awake since its object was activated, so it now gets OnEnable and then
  // its first Start, without a second Awake.
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (V{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAComponentAloneKeepsTheObject) {
  Recorder* r = Make("x");
  Ref<Recorder> ref(r);
  // Fetched beforehand, because r must not be used once the destroy has taken effect.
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
    // Stays -1 if Awake does not run. If each peer woke as it was added, the three would see 1, 2
    // and 3 peers instead of 3 each.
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
  // Called on the child, yet the parent has to survive as well, which staysRef checks below.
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
  // The mask covers per-frame hooks: Recorder also overrides Awake, OnEnable, Start and others,
  // yet the bits checked for it are Update and LateUpdate alone.
  EXPECT_EQ(HookBitsOf<NoHooks>(), 0u);
  EXPECT_EQ(HookBitsOf<Counter>(), static_cast<uint32_t>(kHookUpdate));
  EXPECT_EQ(HookBitsOf<Recorder>(), static_cast<uint32_t>(kHookUpdate | kHookLateUpdate));
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  Step(3);
  EXPECT_EQ(c->updates, 3);
  // The count must stay at 3 through two more frames, so a disabled component is skipped even
  // though its type has the Update bit.
  c->SetEnabled(false);
  Step(2);
  EXPECT_EQ(c->updates, 3);
}

// --- hooks that start work --------------------------------------------------

// Writes "name.Hook>" when a hook begins and "name.Hook<" when it returns, and
// runs the work a case gives it inside Awake, OnEnable or Update.
class Probe : public Behaviour {
 public:
  explicit Probe(std::string name = "") : id(std::move(name)) {}
  std::string id;
  std::function<void(Probe&)> inAwake, inEnable, inUpdate;
  void Awake() override { Run("Awake", inAwake); }
  void OnEnable() override { Run("OnEnable", inEnable); }
  void Update() override {
    // Once: the cases look at the first frame only.
    auto work = std::move(inUpdate);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // otherwise the work might run again in the next frame.
    inUpdate = nullptr;
    // Without work nothing is logged, so cases that give no inUpdate need no Update entries for
    // the probe in their expected lists.
    if (work) Run("Update", work);
  }
  void OnDisable() override { g_events->push_back(id + ".OnDisable"); }

 private:
  // The two entries bracket the work. An event between ">" and "<" ran nested inside the hook, and
  // one after "<" was held back until the hook returned.
  void Run(const char* hook, const std::function<void(Probe&)>& work) {
    g_events->push_back(id + "." + hook + ">");
    if (work) work(*this);
    g_events->push_back(id + "." + hook + "<");
  }
};

struct ReentryCase {
  const char* name;
  // Sets up the probe "a" (and what it works on) before its object wakes.
  std::function<void(GameObject& object, Probe& a)> arrange;
  // The log of waking plus one frame in order, with the Start entries left out.
  V expected;
};

class ReentryTest : public LifecycleTest, public testing::WithParamInterface<ReentryCase> {};

TEST_P(ReentryTest, WorkStartedInALifecycleHookWaitsUntilTheHookReturns) {
  GameObject* go = GameObject::Create("o");
  // Kept off until arrange has filled in the probe's functions and added siblings; SetActive(true)
  // below then triggers the hooks under test.
  go->SetActive(false);
  Probe* a = go->AddComponent<Probe>("a");
  GetParam().arrange(*go, *a);
  go->SetActive(true);
  Step();
  V seen = Take();
  // Added recorders such as "b" and "s" also log Start in this frame; the cases are about nesting,
  // so these entries are dropped.
  std::erase_if(seen, [](const std::string& e) { return e.find("Start") != std::string::npos; });
  EXPECT_EQ(seen, GetParam().expected);
}

const ReentryCase kReentryCases[] = {
    {"AwakeAddsAComponentToItsOwnObject",
     [](GameObject&, Probe& a) { a.inAwake = [](Probe& self) { self.gameObject().AddComponent<Recorder>("b"); }; },
     {"a.Awake>", "a.Awake<", "a.OnEnable>", "a.OnEnable<", "b.Awake", "b.OnEnable", "b.Update", "b.LateUpdate"}},
    {"AwakeReparentsItself",
     [](GameObject&, Probe& a) {
       // Made before the probe wakes and itself active, so moving under it changes no active state
       // and the case expects no extra OnDisable or OnEnable.
       Transform* holder = &GameObject::Create("holder")->transform();
       a.inAwake = [holder](Probe& self) { self.transform().SetParent(holder); };
     },
     {"a.Awake>", "a.Awake<", "a.OnEnable>", "a.OnEnable<"}},
    {"AwakeSwitchesADisabledSiblingOn",
     [](GameObject& go, Probe& a) {
       // Added after the probe and disabled before the object wakes. Left alone it would get Awake
       // and nothing more; switched on from the probe's Awake, it gets the full set once that hook
       // has returned.
       Recorder* s = go.AddComponent<Recorder>("s");
       s->SetEnabled(false);
       a.inAwake = [s](Probe&) { s->SetEnabled(true); };
     },
     {"a.Awake>", "a.Awake<", "a.OnEnable>", "a.OnEnable<", "s.Awake", "s.OnEnable", "s.Update", "s.LateUpdate"}},
    {"OnEnableSwitchesASiblingOff",
     [](GameObject& go, Probe& a) {
       // This sibling is enabled when the object wakes, but it is switched off before its own turn
       // comes, so it still gets Awake but neither OnEnable nor per-frame hooks.
       Recorder* s = go.AddComponent<Recorder>("s");
       a.inEnable = [s](Probe&) { s->SetEnabled(false); };
     },
     {"a.Awake>", "a.Awake<", "a.OnEnable>", "a.OnEnable<", "s.Awake"}},
    {"OnEnableSwitchesItsOwnObjectOff",
     [](GameObject&, Probe& a) { a.inEnable = [](Probe& self) { self.gameObject().SetActive(false); }; },
     {"a.Awake>", "a.Awake<", "a.OnEnable>", "a.OnEnable<", "a.OnDisable"}},
    // Outside the life-cycle hooks a made object wakes at once, so its maker
    // can set it up right after (a spawner placing what it switched on).
    {"UpdateMakesAnObject",
     [](GameObject&, Probe& a) { a.inUpdate = [](Probe&) { GameObject::Create("n")->AddComponent<Recorder>("n"); }; },
     {"a.Awake>", "a.Awake<", "a.OnEnable>", "a.OnEnable<", "a.Update>", "n.Awake", "n.OnEnable", "a.Update<"}},
};

// The case name becomes the end of the test name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Hooks, ReentryTest, testing::ValuesIn(kReentryCases),
                         [](const testing::TestParamInfo<ReentryCase>& info) { return std::string(info.param.name); });

// --- marked for destruction ----------------------------------------------------

// A singleton whose duplicate removes itself in Awake, as the game's managers do.
class Single : public Recorder {
 public:
  using Recorder::Recorder;
  // Shared by every Single and kept between tests, so the test clears it before and after use. As
  // a Ref it also empties when its object is destroyed.
  static inline Ref<Single> instance;
  void Awake() override {
    Recorder::Awake();
    if (instance) {
      // Only marks the object: the rest of this Awake still runs, so the early return is needed to
      // keep the duplicate from replacing the first instance.
      Object::Destroy(&gameObject());
      return;
    }
    instance = this;
  }
  // Logged in addition to Recorder's hooks, so that a fixed step reaching the duplicate would show
  // up in the comparison.
  void FixedUpdate() override { g_events->push_back(id + ".FixedUpdate"); }
};

TEST_F(LifecycleTest, ADuplicateThatRemovesItselfInAwakeGetsNoFurtherHooks) {
  Single::instance = nullptr;
  engine().SetSceneBuilder("scenes/Startup.json", [](Scene&) {
    GameObject::Create("first")->AddComponent<Single>("first");
    GameObject::Create("second")->AddComponent<Single>("second");
    return true;
  });
  SceneManager::LoadSceneNow(0);
  Step(2, 0.03f);  // long enough for a fixed step in each frame
  // Just the duplicate's entries are compared, since the first instance goes through its normal
  // hooks; rfind from position 0 works as a starts-with test.
  V seconds;
  for (const std::string& e : Take())
    if (e.rfind("second.", 0) == 0) seconds.push_back(e);
  // Its OnDestroy pairs with its Awake; no OnDisable, as it was never enabled.
  EXPECT_EQ(seconds, (V{"second.Awake", "second.OnDestroy"}));
  EXPECT_EQ(FindObjectsOfType<Single>().size(), 1u);
  Single::instance = nullptr;
}

// --- destruction follows the hierarchy ----------------------------------------

// Runs the work a case gives it when it is switched off or destroyed.
class Hooked : public Behaviour {
 public:
  // Either may stay empty, in which case that hook does nothing.
  std::function<void(Hooked&)> inDisable, inDestroy;
  void OnDisable() override {
    if (inDisable) inDisable(*this);
  }
  void OnDestroy() override {
    if (inDestroy) inDestroy(*this);
  }
};

TEST_F(LifecycleTest, AChildThatGoesBackToItsPoolWhenSwitchedOffOutlivesItsDyingParent) {
  GameObject* pool = GameObject::Create("pool");
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
  Recorder* counted = grandchild->AddComponent<Recorder>("g");
  // Runs while the parent is being torn down. Moving to the pool at that point takes the child and
  // its grandchild out of the dying tree.
  child->AddComponent<Hooked>()->inDisable = [pool](Hooked& self) { self.transform().SetParent(&pool->transform()); };
  Ref<GameObject> childRef(child), grandchildRef(grandchild), parentRef(parent);
  Step();
  Object::Destroy(parent);
  Step();
  ASSERT_FALSE(parentRef);
  ASSERT_TRUE(childRef);
  ASSERT_TRUE(grandchildRef);
  EXPECT_EQ(child->transform().parent(), &pool->transform());
  ASSERT_EQ(pool->transform().childCount(), 1);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  // Whatever the grandchild logged while the tree went down is dropped, so the next comparison
  // shows a single ordinary frame.
  Take();
  Step();
  // Back in an active place, its subtree runs as before.
  EXPECT_EQ(Take(), (V{"g.Update", "g.LateUpdate"}));
  EXPECT_EQ(counted->gameObject().transform().root(), &pool->transform());
}

struct TreeCase {
  const char* name;
  bool inDestroy;  // else in OnDisable
  bool moveIn;     // moves an outside object under the dying one, else makes one there
};

class DyingTreeTest : public LifecycleTest, public testing::WithParamInterface<TreeCase> {};

// Runs for both hooks, each with a new object made under the dying one and with an awake object
// moved there. The object must be gone afterwards, and the engine's object count must show no
// leftover.
TEST_P(DyingTreeTest, WhatAHookPutsUnderTheDyingObjectGoesWithIt) {
  const TreeCase& tc = GetParam();
  const size_t before = engine().objectCount();
  GameObject* outside = GameObject::Create("outside");
  outside->AddComponent<Recorder>("out");
  // Starts out on the outside object. In the cases that make a new object the hook points it at
  // that one, so the final check covers the newcomer either way.
  Ref<GameObject> late(outside);
  GameObject* dying = GameObject::Create("dying");
  // Holds late by reference, because the hook may reassign it and the test reads it afterwards;
  // both live until the frame that runs the hook is over.
  auto work = [&late, tc](Hooked& self) {
    if (tc.moveIn) {
      late->transform().SetParent(&self.transform());
    } else {
      late = GameObject::Create("late", &self.transform());
      late->AddComponent<Recorder>("late");
    }
  };
  Hooked* h = dying->AddComponent<Hooked>();
  (tc.inDestroy ? h->inDestroy : h->inDisable) = work;
  Step();
  Take();
  Object::Destroy(dying);
  Step();
  EXPECT_FALSE(late);
  // Counted from before the outside object was made: moved in, it dies with the tree and adds 0;
  // otherwise it stays and adds 1.
  const size_t left = tc.moveIn ? 0 : 1;  // the untouched outside object
  EXPECT_EQ(engine().objectCount(), before + left);
  // A newcomer under a dying parent never wakes; an awake one is switched off and destroyed.
  V teardown = Take();
  // Matches Update and LateUpdate alike. The outside recorder runs in the frame before the
  // teardown, which is of no interest here.
  std::erase_if(teardown, [](const std::string& e) { return e.find("Update") != std::string::npos; });
  EXPECT_EQ(teardown, tc.moveIn ? (V{"out.OnDisable", "out.OnDestroy"}) : V{});
  for (GameObject* root : SceneManager::GetActiveScene().rootObjects()) EXPECT_TRUE(root->alive());
}

const TreeCase kTreeCases[] = {
    {"MadeInOnDisable", false, false},
    {"MadeInOnDestroy", true, false},
    {"MovedInInOnDisable", false, true},
    {"MovedInInOnDestroy", true, true},
};

INSTANTIATE_TEST_SUITE_P(Hooks, DyingTreeTest, testing::ValuesIn(kTreeCases),
                         [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, DestroyingRootsKeepsTheOthersInTheirOrder) {
  std::vector<GameObject*> roots;
  for (int i = 0; i < 8; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
  // The order is now r7, r0 to r6. Destroying r5 at once and moving r2 away leaves r7, r0, r1, r3,
  // r4, r6, and r8 joins at the end. The marked r1 and r4 go with the Step, then r0 goes at once,
  // which leaves r7, r3, r6, r8.
  roots[7]->transform().SetAsFirstSibling();
  Object::Destroy(roots[1]);
  Object::Destroy(roots[4]);
  Object::DestroyImmediate(roots[5]);
  roots[2]->transform().SetParent(&roots[6]->transform());
  GameObject::Create("r8");
  Step();
  Object::DestroyImmediate(roots[0]);
  V names;
  for (GameObject* root : SceneManager::GetActiveScene().rootObjects()) names.push_back(root->name());
  EXPECT_EQ(names, (V{"r7", "r3", "r6", "r8"}));
  EXPECT_EQ(roots[6]->transform().GetSiblingIndex(), 2);
  // Becoming a root again puts r2 at the end and not back in its old place, so removing r3 leaves
  // r7, r6, r8, r2.
  roots[2]->transform().SetParent(nullptr);
  Object::DestroyImmediate(roots[3]);
  names.clear();
  for (GameObject* root : SceneManager::GetActiveScene().rootObjects()) names.push_back(root->name());
  EXPECT_EQ(names, (V{"r7", "r6", "r8", "r2"}));
}

// --- scene loads ----------------------------------------------------------------

class SceneLoadTest : public LifecycleTest, public testing::WithParamInterface<bool> {};

TEST_P(SceneLoadTest, WhatTheOldScenesHooksMakeOnTheWayOutDoesNotCarryOver) {
  const bool inDestroy = GetParam();
  // The new scene is built empty, so a root found after the load could only have come from the old
  // scene's hooks.
  engine().SetSceneBuilder("scenes/Startup.json", [](Scene&) { return true; });
  Hooked* h = GameObject::Create("scenery")->AddComponent<Hooked>();
  auto work = [](Hooked&) { GameObject::Create("leftover")->AddComponent<Recorder>("leftover"); };
  (inDestroy ? h->inDestroy : h->inDisable) = work;
  // Counted with the scenery already there; after the load it is gone and nothing replaces it,
  // hence one less.
  const size_t before = engine().objectCount();
  Step();
  SceneManager::LoadScene(0);
  Step();
  EXPECT_EQ(GameObject::Find("leftover"), nullptr);
  EXPECT_TRUE(SceneManager::GetActiveScene().rootObjects().empty());
  EXPECT_EQ(engine().objectCount(), before - 1);
  EXPECT_EQ(Take(), V{});  // it never woke
}

INSTANTIATE_TEST_SUITE_P(Hooks, SceneLoadTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "MadeInOnDestroy" : "MadeInOnDisable");
});

// Survival depends on where an object's root ends up, not on a mark the object carries around.
// Each case compares the answer given before the load with what the load then does.
TEST_F(LifecycleTest, AnObjectSurvivesALoadExactlyWhenItSaysItWill) {
  struct Case {
    const char* name;
    std::function<GameObject*()> arrange;
    bool survives;
  };
  const Case cases[] = {
      {"a kept root parented under a scene object and taken out again",
       [] {
         GameObject* kept = GameObject::Create("kept");
         DontDestroyOnLoad(*kept);
         // Parenting under a scene object moves it into that object's scene, and taking it out
         // again leaves it there, so the earlier DontDestroyOnLoad no longer counts.
         kept->transform().SetParent(&GameObject::Create("scenery")->transform());
         kept->transform().SetParent(nullptr);
         return kept;
       },
       false},
      {"a kept root parented under a scene object",
       [] {
         GameObject* kept = GameObject::Create("kept");
         DontDestroyOnLoad(*kept);
         kept->transform().SetParent(&GameObject::Create("scenery")->transform());
         return kept;
       },
       false},
      {"a scene object parented under a kept root and taken out again",
       [] {
         GameObject* keeper = GameObject::Create("keeper");
         DontDestroyOnLoad(*keeper);
         GameObject* moved = GameObject::Create("moved");
         // The reverse of the first case: under the keeper the object joins the surviving scene,
         // and it stays there after becoming a root again.
         moved->transform().SetParent(&keeper->transform());
         moved->transform().SetParent(nullptr);
         return moved;
       },
       true},
      {"the child of a kept root",
       [] {
         GameObject* keeper = GameObject::Create("keeper");
         GameObject* child = GameObject::Create("child", &keeper->transform());
         DontDestroyOnLoad(*child);
         return child;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<GameObject> object(c.arrange());
    EXPECT_EQ(object->survivesSceneLoads(), c.survives);
    SceneManager::LoadSceneNow(0);
    EXPECT_EQ(static_cast<bool>(object), c.survives);
    // Removes the kept roots, so a keeper from one case cannot still be there in the next.
    for (GameObject* root : SceneManager::DontDestroyOnLoadScene().rootObjects()) Object::DestroyImmediate(root);
  }
}

// --- a component not on an object yet -------------------------------------------

TEST_F(LifecycleTest, AComponentNotOnAnObjectRefusesWhatNeedsTheObject) {
  // Owned by the unique_ptr and attached to no object, so calls that need an object have nothing
  // to work on.
  std::unique_ptr<Recorder> loose = Component::Create<Recorder>("loose");
  struct Call {
    const char* what;
    std::function<void()> call;
  };
  const Call calls[] = {
      {"SetEnabled", [&] { loose->SetEnabled(false); }},
      {"StartRoutine", [&] { EXPECT_EQ(loose->StartRoutine(1.0f, [] {}), 0u); }},
      {"StartRoutineEndOfFrame", [&] { EXPECT_EQ(loose->StartRoutineEndOfFrame([] {}), 0u); }},
      {"GetComponent", [&] { EXPECT_EQ(loose->GetComponent<Recorder>(), nullptr); }},
      {"GetComponentInParent", [&] { EXPECT_EQ(loose->GetComponentInParent<Recorder>(), nullptr); }},
      {"GetComponentInChildren", [&] { EXPECT_EQ(loose->GetComponentInChildren<Recorder>(), nullptr); }},
      {"Destroy", [&] { Object::Destroy(loose.get()); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    // Cleared before each call, so the count of 1 below belongs to this call alone.
    log.Clear();
    c.call();
    // The label in the table has to equal the name the engine logs in front of "refused".
    EXPECT_EQ(log.Count(std::string(c.what) + " refused"), 1);
  }
  // The refused SetEnabled(false) must not have changed the flag, though without an object the
  // component still does not count as active.
  EXPECT_TRUE(loose->enabled());
  EXPECT_FALSE(loose->isActiveAndEnabled());
  // Once added it behaves as any other.
  Recorder* added = static_cast<Recorder*>(GameObject::Create("x")->AddComponentInstance(std::move(loose)));
  // Accepted now and logged as OnDisable. The earlier refused Destroy left no mark either, or the
  // component would not wake normally when added.
  added->SetEnabled(false);
  EXPECT_EQ(Take(), (V{"loose.Awake", "loose.OnEnable", "loose.OnDisable"}));
}

// --- what hooks cannot undo ---------------------------------------------------------

// Records its hooks as a Recorder does, then runs the work a case gives it in OnDestroy.
class Rescued : public Recorder {
 public:
  using Recorder::Recorder;
  // Runs after OnDestroy has been logged, so a hook that the work sets off wrongly would appear
  // behind that entry.
  std::function<void(Rescued&)> afterDestroy;
  void OnDestroy() override {
    Recorder::OnDestroy();
    if (afterDestroy) afterDestroy(*this);
  }
};

// The dot is part of the prefix, so an id matches whole: "c" picks "c.Update" but not an entry
// such as "copy.Update". The order of events is kept.
V EventsOf(const V& events, const std::string& id) {
  V out;
  for (const std::string& e : events)
    if (e.rfind(id + ".", 0) == 0) out.push_back(e);
  return out;
}

// Leaving the dying tree would by itself save the child, as the pool test shows. Here another hook
// in the same teardown also destroys it by name, and that has to win whether it comes before or
// after the move.
TEST_F(LifecycleTest, AnExplicitDestroyIsHonouredWhateverTheHookOrder) {
  enum class Who { ParentsOnDestroy, LaterSiblingsOnDisable, LaterSiblingsOnDestroy };
  const std::pair<const char*, Who> cases[] = {
      {"the parent's OnDestroy", Who::ParentsOnDestroy},
      {"a later sibling's OnDisable", Who::LaterSiblingsOnDisable},
      {"a later sibling's OnDestroy", Who::LaterSiblingsOnDestroy},
  };
  for (const auto& [name, who] : cases) {
    SCOPED_TRACE(name);
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    // Made after the child, so its hooks come later in the teardown than the child's corresponding
    // ones.
    GameObject* sibling = GameObject::Create("sibling", &parent->transform());
    // The child steps out of the dying tree as soon as it is switched off.
    child->AddComponent<Hooked>()->inDisable = [](Hooked& self) { self.transform().SetParent(nullptr); };
    child->AddComponent<Recorder>("c");
    Ref<GameObject> childRef(child);
    auto destroyChild = [&childRef](Hooked&) { Object::Destroy(childRef.get()); };
    Hooked* killer = (who == Who::ParentsOnDestroy ? parent : sibling)->AddComponent<Hooked>();
    (who == Who::LaterSiblingsOnDisable ? killer->inDisable : killer->inDestroy) = destroyChild;
    Step();
    Take();
    Object::Destroy(parent);
    // The destroy is requested during the first frame's teardown; the second frame leaves room for
    // it to take effect and would reveal hooks that still run.
    Step(2);
    EXPECT_FALSE(childRef);
    // The child itself is not marked when the frame begins, so it gets one last Update and
    // LateUpdate, and then one OnDisable and one OnDestroy.
    EXPECT_EQ(EventsOf(Take(), "c"), (V{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
  }
}

TEST_F(LifecycleTest, AComponentToldItIsDestroyedGetsNoFurtherHook) {
  struct Case {
    const char* name;
    std::function<void(Rescued&, GameObject& pool)> inOnDestroy;
    // Whether the test switches the surviving object on again, which would normally bring an
    // OnEnable.
    bool handedOutAgain;
  };
  const Case cases[] = {
      {"it moves out of its dying tree", [](Rescued& self, GameObject&) { self.transform().SetParent(nullptr); },
       false},
      {"its pooled copy despawns and is handed out again",
       [](Rescued& self, GameObject& pool) {
         self.transform().SetParent(&pool.transform());
         self.gameObject().SetActive(false);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* pool = GameObject::Create("pool");
    GameObject* parent = GameObject::Create("parent");
    GameObject* copy = GameObject::Create("copy", &parent->transform());
    copy->AddComponent<Rescued>("r")->afterDestroy = [&c, pool](Rescued& self) { c.inOnDestroy(self, *pool); };
    Ref<GameObject> copyRef(copy);
    Step();
    Take();
    Object::Destroy(parent);
    Step();
    ASSERT_TRUE(copyRef) << "an object moved out of its dying tree survives";
    if (c.handedOutAgain) copy->SetActive(true);
    Step(2);
    // One OnDestroy closes the list: the object lives on for two more frames, and in the second
    // case is switched on again, yet the component hears nothing.
    EXPECT_EQ(EventsOf(Take(), "r"), (V{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    Object::Destroy(copy);
    Object::Destroy(pool);
    Step();
  }
}

TEST_F(LifecycleTest, WalkingTheRootsSurvivesAWalkThatReshapesThem) {
  std::vector<GameObject*> roots;
  for (int i = 0; i < 5; ++i) roots.push_back(GameObject::Create("r" + std::to_string(i)));
  V visited;
  SceneManager::ForEachRoot([&](GameObject& root) {
    visited.push_back(root.name());
    if (&root != roots[0]) return;
    // From r0 to r4 this move leaves r0, r2, r3, r4; putting r3 first gives r3, r0, r2, r4; moving
    // r2 under r4 leaves r3, r0, r4. The walk must neither skip r3 nor visit r0 twice because of
    // it.
    roots[1]->transform().SetParent(&roots[0]->transform());
    roots[3]->transform().SetSiblingIndex(0);
    roots[2]->transform().SetParent(&roots[4]->transform());
  });
  // Roots are visited as the walk found them, less those that stopped being roots.
  EXPECT_EQ(visited, (V{"r0", "r3", "r4"}));
  V order;
  for (GameObject* root : SceneManager::GetActiveScene().rootObjects()) order.push_back(root->name());
  EXPECT_EQ(order, (V{"r3", "r0", "r4"}));
  EXPECT_EQ(roots[2]->transform().parent(), &roots[4]->transform());
}

// While an unload is under way, a hook moves a root of the old scene into the surviving one, by
// DontDestroyOnLoad or by parenting. The root must live on and keep its per-frame hooks.
TEST_F(LifecycleTest, WhatAnUnloadMovesIntoTheSurvivingSceneSurvives) {
  enum class Move { KeepOnLoad, ParentUnderASurvivor, KeepItselfWhenSwitchedOff };
  const std::pair<const char*, Move> cases[] = {
      {"an earlier root keeps a later one", Move::KeepOnLoad},
      {"an earlier root parents a later one under a surviving object", Move::ParentUnderASurvivor},
      {"a root keeps itself in its OnDisable", Move::KeepItselfWhenSwitchedOff},
  };
  for (const auto& [name, move] : cases) {
    SCOPED_TRACE(name);
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(*keeper);
    GameObject* earlier = GameObject::Create("earlier");
    GameObject* later = GameObject::Create("later");
    later->AddComponent<Recorder>("later");
    // In the last case the root rescues itself from its own OnDisable; in the others the earlier
    // root does it from OnDestroy, before the later one's turn has come.
    Hooked* mover = (move == Move::KeepItselfWhenSwitchedOff ? later : earlier)->AddComponent<Hooked>();
    Ref<GameObject> laterRef(later);
    auto work = [&laterRef, keeper, move](Hooked&) {
      if (move == Move::ParentUnderASurvivor)
        laterRef->transform().SetParent(&keeper->transform());
      else
        DontDestroyOnLoad(*laterRef);
    };
    (move == Move::KeepItselfWhenSwitchedOff ? mover->inDisable : mover->inDestroy) = work;
    Step();
    Take();
    SceneManager::LoadSceneNow(0);
    ASSERT_TRUE(laterRef);
    EXPECT_TRUE(later->survivesSceneLoads());
    // Parenting puts the object under the keeper, while DontDestroyOnLoad keeps it as a root of
    // its own.
    EXPECT_EQ(keeper->transform().childCount(), move == Move::ParentUnderASurvivor ? 1 : 0);
    // Drops what was logged during the unload, so the check below sees one plain frame with no
    // second Awake or Start.
    Take();
    Step();
    // It goes on running where it now sits.
    EXPECT_EQ(Take(), (V{"later.Update", "later.LateUpdate"}));
    for (GameObject* root : SceneManager::DontDestroyOnLoadScene().rootObjects()) Object::DestroyImmediate(root);
  }
}

}  // namespace
