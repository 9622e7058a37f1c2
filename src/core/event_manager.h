#pragma once
// The event bus: one instance per event class, reached by its type.
//
//   EventManager::Get<StartGame>().AddListener<&MoveForward::GameStarted>(this);
//   EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize);
//
// Every event carries a parameterless channel (AEvent<>); the typed events
// AEvent<T> and AEvent<T1, T2> add a channel of their own next to it. The two
// channels of one event never call each other's handlers. Handlers run at once,
// oldest first, inside the raiser's call; instances and their handler lists
// live until the program ends, across scene loads.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/event_handler.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace game {

// What every event class is; the hub keeps its instances under this type.
class IEvent {
 public:
  virtual ~IEvent() = default;
};

template <class... Args>
class AEvent;

// The parameterless event, and the parameterless channel of every typed event.
template <>
class AEvent<> : public IEvent {
 public:
  AEvent(const AEvent&) = delete;
  AEvent& operator=(const AEvent&) = delete;

  // With a subscriber object, the object is recorded with this handler and is
  // dropped (handler and all) at the first raise that finds it destroyed or
  // inactive; an object already recorded adds nothing, whatever the handler.
  void AddListener(const Handler<>& handler, engine::GameObject* subscriber = nullptr) {
    if (subscriber) {
      if (FindSubscriber(*subscriber) != kNone) return;
      _subscriberHandlerDictionary.push_back({subscriber->GetInstanceID(), subscriber, handler});
    }
    callback.Add(handler);
  }
  // With a subscriber object, only a recorded object removes anything.
  void RemoveListener(const Handler<>& handler, engine::GameObject* subscriber = nullptr) {
    if (subscriber) {
      const size_t at = FindSubscriber(*subscriber);
      if (at == kNone) return;
      _subscriberHandlerDictionary.erase(_subscriberHandlerDictionary.begin() + static_cast<std::ptrdiff_t>(at));
    }
    callback.RemoveLast(handler);
  }
  //   EventManager::Get<StartGame>().AddListener<&LevelTimer::StartTimer>(this);
  template <auto Method>
  requires MemberTaking<Method>
  void AddListener(ClassOf<Method>* receiver, engine::GameObject* subscriber = nullptr) {
    AddListener(Handler<>::Of<Method>(receiver), subscriber);
  }
  template <auto Method>
  requires MemberTaking<Method>
  void RemoveListener(ClassOf<Method>* receiver, engine::GameObject* subscriber = nullptr) {
    RemoveListener(Handler<>::Of<Method>(receiver), subscriber);
  }

  void Execute() {
    DropGoneSubscribers();
    callback.Invoke();
  }

  // Handlers on the parameterless channel (for tools and tests).
  size_t ListenerCount() const { return callback.size(); }

 protected:
  AEvent() = default;

 private:
  struct Subscriber {
    int id;  // instance ids are never reused, unlike addresses
    engine::Ref<engine::GameObject> object;
    Handler<> handler;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  size_t FindSubscriber(const engine::GameObject& subscriber) const {
    const int id = subscriber.GetInstanceID();
    for (size_t i = 0; i < _subscriberHandlerDictionary.size(); ++i)
      if (_subscriberHandlerDictionary[i].id == id) return i;
    return kNone;
  }

  void DropGoneSubscribers() {
    for (size_t i = 0; i < _subscriberHandlerDictionary.size();) {
      const Subscriber& s = _subscriberHandlerDictionary[i];
      if (s.object && s.object->activeInHierarchy()) {
        ++i;
        continue;
      }
      callback.RemoveLast(s.handler);
      _subscriberHandlerDictionary.erase(_subscriberHandlerDictionary.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  HandlerList<> callback;
  std::vector<Subscriber> _subscriberHandlerDictionary;
};

// An event with payload values; keeps no subscriber objects of its own.
template <class... Args>
class AEvent : public AEvent<> {
 public:
  using AEvent<>::AddListener;
  using AEvent<>::RemoveListener;
  using AEvent<>::Execute;

  void AddListener(const Handler<Args...>& handler) { callback.Add(handler); }
  void RemoveListener(const Handler<Args...>& handler) { callback.RemoveLast(handler); }
  //   EventManager::Get<UpgradeDone>().AddListener<&EatingController::UpgradeShark>(this);
  template <auto Method>
  requires MemberTaking<Method, Args...>
  void AddListener(ClassOf<Method>* receiver) { callback.Add(Handler<Args...>::template Of<Method>(receiver)); }
  template <auto Method>
  requires MemberTaking<Method, Args...>
  void RemoveListener(ClassOf<Method>* receiver) {
    callback.RemoveLast(Handler<Args...>::template Of<Method>(receiver));
  }

  void Execute(Args... args) { callback.Invoke(args...); }

  // Handlers on the typed channel (for tools and tests).
  size_t TypedListenerCount() const { return callback.size(); }

 protected:
  AEvent() = default;

 private:
  HandlerList<Args...> callback;
};

// An event class: derived from AEvent<> directly or through a typed base, with a
// public parameterless constructor (the abstract bases have none).
template <class T>
concept EventClass = std::is_base_of_v<AEvent<>, T> && std::is_default_constructible_v<T>;

// The registry of event instances, by event class.
class EventHub {
 public:
  EventHub() = default;
  EventHub(const EventHub&) = delete;
  EventHub& operator=(const EventHub&) = delete;

  // The one instance of T, made on first request.
  template <EventClass T>
  T& Get() {
    const size_t key = TypeKey<T>();
    if (key >= _events.size()) _events.resize(key + 1);
    std::unique_ptr<IEvent>& slot = _events[key];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

 private:
  static size_t NextTypeKey();
  template <class T>
  static size_t TypeKey() {
    static const size_t key = NextTypeKey();
    return key;
  }

  // Indexed by a key handed out per event class: a map without hashing.
  std::vector<std::unique_ptr<IEvent>> _events;
};

// The process-wide access point.
class EventManager {
 public:
  template <EventClass T>
  static T& Get() {
    // The hub never replaces an instance, so each class looks it up once.
    static T& instance = Hub().Get<T>();
    return instance;
  }

 private:
  static EventHub& Hub();
};

}  // namespace game
