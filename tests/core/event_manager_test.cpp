#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"

using namespace game;
using engine::GameObject;
using testing_support::EngineTest;

namespace {

class Ping final : public AEvent<> {
 public:
  Ping() = default;
};
class Count final : public AEvent<int> {
 public:
  Count() = default;
};
class OtherCount final : public AEvent<int> {
 public:
  OtherCount() = default;
};
class Pair final : public AEvent<int, engine::Vector3> {
 public:
  Pair() = default;
};

// Writes every call it gets into a shared journal as "name.Operation".
struct Listener {
  std::string id;
  std::vector<std::string>* journal;
  void A() { journal->push_back(id + ".A"); }
  void B() { journal->push_back(id + ".B"); }
  void Value(int v) { journal->push_back(id + ".Value" + std::to_string(v)); }
  void Both(int v, engine::Vector3 p) {
    journal->push_back(id + ".Both" + std::to_string(v) + "@" + std::to_string(static_cast<int>(p.y)));
  }
};

template <class T>
constexpr bool CanGet = requires {
  EventManager::Get<T>();
};

// Only event classes come out of the bus; anything else does not build.
static_assert(CanGet<StartGame> && CanGet<UpgradeDone> && CanGet<CreateFlyingCurrency>);
static_assert(!CanGet<int> && !CanGet<Listener> && !CanGet<IEvent>);
static_assert(!CanGet<AEvent<>> && !CanGet<AEvent<int>>, "the abstract bases are not events");

class EventBusTest : public EngineTest {
 protected:
  EventHub hub;  // a bus of the test's own, so no test sees another's handlers
  std::vector<std::string> journal;
  Listener x{"x", &journal};
  Listener y{"y", &journal};
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(journal);
    return out;
  }
  using Calls = std::vector<std::string>;
};

TEST_F(EventBusTest, OneInstancePerEventClass) {
  EXPECT_EQ(&hub.Get<Count>(), &hub.Get<Count>());
  EXPECT_NE(static_cast<void*>(&hub.Get<Count>()), static_cast<void*>(&hub.Get<OtherCount>()))
      << "same payload type, still two events";
  EXPECT_EQ(&EventManager::Get<StartGame>(), &EventManager::Get<StartGame>());
  EXPECT_NE(static_cast<void*>(&EventManager::Get<StartGame>()), static_cast<void*>(&EventManager::Get<PauseGame>()));

  // Raising an event nobody asked for before makes it and calls nothing.
  hub.Get<Ping>().Execute();
  hub.Get<Count>().Execute(3);
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventBusTest, HandlersRunInSubscriptionOrderAndDuplicatesCount) {
  Ping& ping = hub.Get<Ping>();
  ping.AddListener<&Listener::A>(&x);
  ping.AddListener<&Listener::B>(&y);
  ping.AddListener<&Listener::A>(&x);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.B", "x.A"}));

  // One removal takes the newest equal handler and leaves the other.
  ping.RemoveListener<&Listener::A>(&x);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.B"}));
}

TEST_F(EventBusTest, EqualityIsReceiverAndOperation) {
  Ping& ping = hub.Get<Ping>();
  ping.AddListener(Handler<>::Of<&Listener::A>(&x));
  ping.AddListener(Handler<>::Of<&Listener::A>(&y));

  // Same operation on another receiver, another operation on the same
  // receiver: neither is the subscribed handler.
  ping.RemoveListener(Handler<>::Of<&Listener::B>(&x));
  Listener z{"z", &journal};
  ping.RemoveListener(Handler<>::Of<&Listener::A>(&z));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.A"}));

  // A handler built afresh from the same pair is the subscribed one.
  ping.RemoveListener(Handler<>::Of<&Listener::A>(&x));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));

  // Removing what is not there changes nothing.
  ping.RemoveListener<&Listener::A>(&x);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));
}

// Long runs of subscribing, unsubscribing and raising over many receivers,
// with duplicates and removals of handlers that are not there, call exactly
// what a plain list would: the newest equal handler goes, the order stays.
// The list grows past its first room and closes up many times on the way.
TEST_F(EventBusTest, ManyChangesCallWhatAPlainListWould) {
  Ping& ping = hub.Get<Ping>();
  std::vector<Listener> listeners;
  for (int i = 0; i < 40; ++i) listeners.push_back({"l" + std::to_string(i), &journal});
  using Entry = std::pair<Listener*, bool>;  // receiver, and B rather than A
  std::vector<Entry> model;
  std::mt19937 rng(5);
  for (int step = 0; step < 4000; ++step) {
    Listener* who = &listeners[rng() % listeners.size()];
    const bool b = rng() % 2 == 1;
    const unsigned what = rng() % 16;
    if (what < 7) {
      b ? ping.AddListener<&Listener::B>(who) : ping.AddListener<&Listener::A>(who);
      model.emplace_back(who, b);
    } else if (what < 15) {
      b ? ping.RemoveListener<&Listener::B>(who) : ping.RemoveListener<&Listener::A>(who);
      const auto newest = std::find(model.rbegin(), model.rend(), Entry{who, b});
      if (newest != model.rend()) model.erase(std::next(newest).base());
    } else {
      ping.Execute();
      Calls expected;
      for (const auto& [listener, isB] : model) expected.push_back(listener->id + (isB ? ".B" : ".A"));
      ASSERT_EQ(Take(), expected) << "step " << step;
    }
  }
  EXPECT_EQ(ping.ListenerCount(), model.size());
}

TEST_F(EventBusTest, TypedAndParameterlessChannelsAreIndependent) {
  Count& count = hub.Get<Count>();
  count.AddListener<&Listener::Value>(&x);
  count.AddListener<&Listener::A>(&y);
  count.Execute(7);
  EXPECT_EQ(Take(), (Calls{"x.Value7"}));
  count.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));
  EXPECT_EQ(count.TypedListenerCount(), 1u);
  EXPECT_EQ(count.ListenerCount(), 1u);

  Pair& pair = hub.Get<Pair>();
  pair.AddListener<&Listener::Both>(&x);
  pair.Execute(25, engine::Vector3{0, 4, 0});
  EXPECT_EQ(Take(), (Calls{"x.Both25@4"}));
}

TEST_F(EventBusTest, SubscriberObjectIsRecordedOnce) {
  GameObject* owner = GameObject::Create("Owner");
  Ping& ping = hub.Get<Ping>();
  ping.AddListener<&Listener::A>(&x, owner);
  ping.AddListener<&Listener::B>(&y, owner);  // already recorded: ignored
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A"}));

  // Removal through an object that was never recorded removes nothing, even
  // though an equal handler is subscribed without one.
  GameObject* stranger = GameObject::Create("Stranger");
  ping.AddListener<&Listener::B>(&y);
  ping.RemoveListener<&Listener::B>(&y, stranger);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.B"}));

  // Removal through the recorded object deletes the record and the newest
  // handler equal to the one given.
  ping.RemoveListener<&Listener::A>(&x, owner);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.B"}));
  ping.AddListener<&Listener::B>(&x, owner);  // the object may subscribe anew
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.B", "x.B"}));
}

TEST_F(EventBusTest, InactiveOrDestroyedSubscriberIsDroppedForGood) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  GameObject* doomed = GameObject::Create("Doomed");
  Listener z{"z", &journal};
  Ping& ping = hub.Get<Ping>();
  ping.AddListener<&Listener::A>(&x, child);
  ping.AddListener<&Listener::A>(&y);  // no subscriber object: never dropped
  ping.AddListener<&Listener::A>(&z, doomed);

  parent->SetActive(false);  // the child is inactive through its parent
  GameObject::Destroy(doomed);
  Step();
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));

  parent->SetActive(true);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"})) << "a dropped subscriber stays dropped";
  EXPECT_EQ(ping.ListenerCount(), 1u);

  ping.AddListener<&Listener::A>(&x, child);  // its record was deleted too
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A", "x.A"}));
}

// A component that hears Count and Ping, and may unsubscribe as it is switched off.
class Hearer : public engine::Behaviour {
 public:
  std::string id;
  std::vector<std::string>* journal = nullptr;
  Count* leaveOnDisable = nullptr;
  engine::Object* victim = nullptr;  // destroyed at once when it hears Count
  void Value(int v) {
    journal->push_back(id + ".Value" + std::to_string(v));
    if (victim) engine::Object::DestroyImmediate(victim);
  }
  void A() { journal->push_back(id + ".A"); }
  void OnDisable() override {
    if (leaveOnDisable) leaveOnDisable->RemoveListener<&Hearer::Value>(this);
  }
};

TEST_F(EventBusTest, ADestroyedReceiverIsNeverCalled) {
  enum class Gone { BeforeTheRaise, DuringTheRaise, UnsubscribedOnDisable };
  const std::pair<const char*, Gone> cases[] = {
      {"destroyed before the raise", Gone::BeforeTheRaise},
      {"destroyed by an earlier handler of the raise", Gone::DuringTheRaise},
      {"unsubscribed in its OnDisable", Gone::UnsubscribedOnDisable},
  };
  for (const auto& [name, gone] : cases) {
    SCOPED_TRACE(name);
    EventHub bus;
    Count& count = bus.Get<Count>();
    Ping& ping = bus.Get<Ping>();
    auto make = [&](const char* id) {
      auto* h = GameObject::Create(id)->AddComponent<Hearer>();
      h->id = id;
      h->journal = &journal;
      count.AddListener<&Hearer::Value>(h);
      ping.AddListener<&Hearer::A>(h);
      return h;
    };
    Hearer* first = make("first");
    Hearer* doomed = make("doomed");
    Hearer* last = make("last");
    if (gone == Gone::UnsubscribedOnDisable) {
      doomed->leaveOnDisable = &count;
      ping.RemoveListener<&Hearer::A>(doomed);
    }
    if (gone == Gone::DuringTheRaise) {
      first->victim = &doomed->gameObject();
    } else {
      GameObject::Destroy(&doomed->gameObject());
      Step();
    }
    count.Execute(1);
    ping.Execute();
    EXPECT_EQ(Take(), (Calls{"first.Value1", "last.Value1", "first.A", "last.A"}));
    EXPECT_EQ(count.TypedListenerCount(), 2u);
    EXPECT_EQ(ping.ListenerCount(), 2u);
    first->victim = nullptr;
    count.Execute(2);
    EXPECT_EQ(Take(), (Calls{"first.Value2", "last.Value2"}));
    count.RemoveListener<&Hearer::Value>(first);
    count.RemoveListener<&Hearer::Value>(last);
    ping.RemoveListener<&Hearer::A>(first);
    ping.RemoveListener<&Hearer::A>(last);
  }
}

// A handler that changes the list while a raise is under way.
struct Meddler {
  Ping* ping;
  Listener* late;
  std::vector<std::string>* journal;
  int depth = 0;
  void AddLate() {
    journal->push_back("meddler.AddLate");
    ping->AddListener<&Listener::A>(late);
  }
  void RemoveLate() {
    journal->push_back("meddler.RemoveLate");
    ping->RemoveListener<&Listener::A>(late);
  }
  void RaiseAgain() {
    journal->push_back("meddler.RaiseAgain" + std::to_string(depth));
    if (depth++ == 0) ping->Execute();
  }
  void Fail() { throw std::runtime_error("handler failed"); }
};

TEST_F(EventBusTest, ChangesDuringARaiseCountFromTheNextRaise) {
  Ping& ping = hub.Get<Ping>();
  Meddler m{&ping, &y, &journal};
  ping.AddListener<&Meddler::AddLate>(&m);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate", "y.A"}));

  // Removing a handler that comes later in the list: it still runs this time.
  ping.RemoveListener<&Meddler::AddLate>(&m);
  ping.AddListener<&Meddler::RemoveLate>(&m);  // list: y.A, y.A, RemoveLate
  ping.RemoveListener<&Listener::A>(&y);
  ping.AddListener<&Listener::A>(&y);  // list: y.A, RemoveLate, y.A
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A", "meddler.RemoveLate", "y.A"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A", "meddler.RemoveLate"}));
}

// Handlers of one operation next to each other are called as one run; the
// run still keeps to the list the raise started with.
struct Sibling {
  std::string id;
  std::vector<std::string>* journal;
  Ping* ping = nullptr;
  Sibling* removes = nullptr;  // taken off by this one's first call
  Sibling* adds = nullptr;     // put on by this one's first call
  void Heard() {
    journal->push_back(id);
    if (removes) ping->RemoveListener<&Sibling::Heard>(std::exchange(removes, nullptr));
    if (adds) ping->AddListener<&Sibling::Heard>(std::exchange(adds, nullptr));
  }
};

TEST_F(EventBusTest, ARunOfOneOperationKeepsToTheSnapshot) {
  Ping& ping = hub.Get<Ping>();
  Sibling a{"a", &journal, &ping}, b{"b", &journal, &ping}, c{"c", &journal, &ping}, d{"d", &journal, &ping};
  a.removes = &c;
  a.adds = &d;
  for (Sibling* s : {&a, &b, &c}) ping.AddListener<&Sibling::Heard>(s);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"a", "b", "c"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"a", "b", "d"}));
}

TEST_F(EventBusTest, NestedRaiseRunsToCompletionAndSeesEarlierChanges) {
  Ping& ping = hub.Get<Ping>();
  Meddler m{&ping, &y, &journal};
  ping.AddListener<&Meddler::AddLate>(&m);
  ping.AddListener<&Meddler::RaiseAgain>(&m);
  ping.AddListener<&Listener::A>(&x);
  ping.Execute();
  // The inner raise started after AddLate, so it calls y; the outer raise
  // goes on with the list it started with.
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate", "meddler.RaiseAgain0", "meddler.AddLate", "meddler.RaiseAgain1", "x.A",
                           "y.A", "x.A"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate", "meddler.RaiseAgain2", "x.A", "y.A", "y.A"}));
}

TEST_F(EventBusTest, AFailingHandlerStopsTheRaiseAndLeavesTheBusUsable) {
  Ping& ping = hub.Get<Ping>();
  Meddler m{&ping, &y, &journal};
  ping.AddListener<&Listener::A>(&x);
  ping.AddListener<&Meddler::Fail>(&m);
  ping.AddListener<&Listener::B>(&x);
  EXPECT_THROW(ping.Execute(), std::runtime_error);
  EXPECT_EQ(Take(), (Calls{"x.A"}));

  ping.RemoveListener<&Meddler::Fail>(&m);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "x.B"}));
}

}  // namespace
