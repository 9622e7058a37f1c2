#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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
constexpr bool CanGet = requires { EventManager::Get<T>(); };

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
  ping.AddListener(&x, &Listener::A);
  ping.AddListener(&y, &Listener::B);
  ping.AddListener(&x, &Listener::A);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.B", "x.A"}));

  // One removal takes the newest equal handler and leaves the other.
  ping.RemoveListener(&x, &Listener::A);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.B"}));
}

TEST_F(EventBusTest, EqualityIsReceiverAndOperation) {
  Ping& ping = hub.Get<Ping>();
  ping.AddListener(Handler<>(&x, &Listener::A));
  ping.AddListener(Handler<>(&y, &Listener::A));

  // Same operation on another receiver, another operation on the same
  // receiver: neither is the subscribed handler.
  ping.RemoveListener(Handler<>(&x, &Listener::B));
  Listener z{"z", &journal};
  ping.RemoveListener(Handler<>(&z, &Listener::A));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.A"}));

  // A handler built afresh from the same pair is the subscribed one.
  ping.RemoveListener(Handler<>(&x, &Listener::A));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));

  // Removing what is not there changes nothing.
  ping.RemoveListener(&x, &Listener::A);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));
}

TEST_F(EventBusTest, TypedAndParameterlessChannelsAreIndependent) {
  Count& count = hub.Get<Count>();
  count.AddListener(&x, &Listener::Value);
  count.AddListener(&y, &Listener::A);
  count.Execute(7);
  EXPECT_EQ(Take(), (Calls{"x.Value7"}));
  count.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));
  EXPECT_EQ(count.TypedListenerCount(), 1u);
  EXPECT_EQ(count.ListenerCount(), 1u);

  Pair& pair = hub.Get<Pair>();
  pair.AddListener(&x, &Listener::Both);
  pair.Execute(25, engine::Vector3{0, 4, 0});
  EXPECT_EQ(Take(), (Calls{"x.Both25@4"}));
}

TEST_F(EventBusTest, SubscriberObjectIsRecordedOnce) {
  GameObject* owner = GameObject::Create("Owner");
  Ping& ping = hub.Get<Ping>();
  ping.AddListener(&x, &Listener::A, owner);
  ping.AddListener(&y, &Listener::B, owner);  // already recorded: ignored
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A"}));

  // Removal through an object that was never recorded removes nothing, even
  // though an equal handler is subscribed without one.
  GameObject* stranger = GameObject::Create("Stranger");
  ping.AddListener(&y, &Listener::B);
  ping.RemoveListener(&y, &Listener::B, stranger);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "y.B"}));

  // Removal through the recorded object deletes the record and the newest
  // handler equal to the one given.
  ping.RemoveListener(&x, &Listener::A, owner);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.B"}));
  ping.AddListener(&x, &Listener::B, owner);  // the object may subscribe anew
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.B", "x.B"}));
}

TEST_F(EventBusTest, InactiveOrDestroyedSubscriberIsDroppedForGood) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  GameObject* doomed = GameObject::Create("Doomed");
  Listener z{"z", &journal};
  Ping& ping = hub.Get<Ping>();
  ping.AddListener(&x, &Listener::A, child);
  ping.AddListener(&y, &Listener::A);  // no subscriber object: never dropped
  ping.AddListener(&z, &Listener::A, doomed);

  parent->SetActive(false);  // the child is inactive through its parent
  GameObject::Destroy(doomed);
  Step();
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"}));

  parent->SetActive(true);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A"})) << "a dropped subscriber stays dropped";
  EXPECT_EQ(ping.ListenerCount(), 1u);

  ping.AddListener(&x, &Listener::A, child);  // its record was deleted too
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A", "x.A"}));
}

// A handler that changes the list while a raise is under way.
struct Meddler {
  Ping* ping;
  Listener* late;
  std::vector<std::string>* journal;
  int depth = 0;
  void AddLate() {
    journal->push_back("meddler.AddLate");
    ping->AddListener(late, &Listener::A);
  }
  void RemoveLate() {
    journal->push_back("meddler.RemoveLate");
    ping->RemoveListener(late, &Listener::A);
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
  ping.AddListener(&m, &Meddler::AddLate);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate", "y.A"}));

  // Removing a handler that comes later in the list: it still runs this time.
  ping.RemoveListener(&m, &Meddler::AddLate);
  ping.AddListener(&m, &Meddler::RemoveLate);  // list: y.A, y.A, RemoveLate
  ping.RemoveListener(&y, &Listener::A);
  ping.AddListener(&y, &Listener::A);          // list: y.A, RemoveLate, y.A
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A", "meddler.RemoveLate", "y.A"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"y.A", "meddler.RemoveLate"}));
}

TEST_F(EventBusTest, NestedRaiseRunsToCompletionAndSeesEarlierChanges) {
  Ping& ping = hub.Get<Ping>();
  Meddler m{&ping, &y, &journal};
  ping.AddListener(&m, &Meddler::AddLate);
  ping.AddListener(&m, &Meddler::RaiseAgain);
  ping.AddListener(&x, &Listener::A);
  ping.Execute();
  // The inner raise started after AddLate, so it calls y; the outer raise
  // goes on with the list it started with.
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate", "meddler.RaiseAgain0", "meddler.AddLate", "meddler.RaiseAgain1",
                           "x.A", "y.A", "x.A"}));
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"meddler.AddLate", "meddler.RaiseAgain2", "x.A", "y.A", "y.A"}));
}

TEST_F(EventBusTest, AFailingHandlerStopsTheRaiseAndLeavesTheBusUsable) {
  Ping& ping = hub.Get<Ping>();
  Meddler m{&ping, &y, &journal};
  ping.AddListener(&x, &Listener::A);
  ping.AddListener(&m, &Meddler::Fail);
  ping.AddListener(&x, &Listener::B);
  EXPECT_THROW(ping.Execute(), std::runtime_error);
  EXPECT_EQ(Take(), (Calls{"x.A"}));

  ping.RemoveListener(&m, &Meddler::Fail);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A", "x.B"}));
}

// A component that forgets to unsubscribe before it is destroyed.
class Forgetful : public engine::Behaviour {
 public:
  std::vector<std::string>* journal = nullptr;
  void Heard() { journal->push_back("forgetful"); }
};

TEST_F(EventBusTest, DestroyedReceiverIsNeverCalled) {
  GameObject* go = GameObject::Create("Forgetful");
  auto* f = go->AddComponent<Forgetful>();
  f->journal = &journal;
  Ping& ping = hub.Get<Ping>();
  ping.AddListener(f, &Forgetful::Heard);
  ping.AddListener(&x, &Listener::A);
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"forgetful", "x.A"}));
  GameObject::Destroy(go);
  Step();
  ping.Execute();
  EXPECT_EQ(Take(), (Calls{"x.A"}));
}

}  // namespace
