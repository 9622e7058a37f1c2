/*
 * Subscribes to the game's event bus for as long as the object lives and turns each raise into a
 * line of text. One template, Each, both adds and removes the listeners, so the two lists cannot
 * drift apart. The handlers append to `entries` in the order of the raises, and Take hands them
 * over.
 */
#pragma once
// Writes down every game-wide event raised while it exists, in order, as its
// class name ("GameStateChanged(Pause)" for the state change).

#include <string>
#include <type_traits>
#include <vector>

#include "core/game_events.h"

namespace testing_support {

class EventJournal {
 public:
  EventJournal() { Each<true>(); }
  // The bus holds this object's address, so the listeners have to go before it does.
  ~EventJournal() { Each<false>(); }
  // A copy would carry the entries but hear nothing, since the subscriptions belong to the
  // original's address.
  EventJournal(const EventJournal&) = delete;
  EventJournal& operator=(const EventJournal&) = delete;

  // The swap leaves `entries` empty, so the next call returns only what was raised in between.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(entries);
    return out;
  }
  std::vector<std::string> entries;

 private:
  template <class E>
  static const char* NameOf() {
    using namespace game;
    // Chosen at compile time; an event class without a branch here is written as "?".
    if constexpr (std::is_same_v<E, StartGame>)
      return "StartGame";
    else if constexpr (std::is_same_v<E, PauseGame>)
      return "PauseGame";
    else if constexpr (std::is_same_v<E, StartUserInput>)
      return "StartUserInput";
    else if constexpr (std::is_same_v<E, StopUserInput>)
      return "StopUserInput";
    else if constexpr (std::is_same_v<E, EndingStarted>)
      return "EndingStarted";
    else if constexpr (std::is_same_v<E, LevelCompleted>)
      return "LevelCompleted";
    else if constexpr (std::is_same_v<E, LevelFailed>)
      return "LevelFailed";
    else if constexpr (std::is_same_v<E, UpdateMoneyAmountText>)
      return "UpdateMoneyAmountText";
    else if constexpr (std::is_same_v<E, CameraShake>)
      return "CameraShake";
    else
      return "?";
  }
  // A handler without arguments cannot tell which event called it, so each event class gets its
  // own instance.
  template <class E>
  void Heard() {
    entries.push_back(NameOf<E>());
  }
  void State(game::GameState s) { entries.push_back(std::string("GameStateChanged(") + game::ToString(s) + ")"); }

  template <class E>
  void One(bool add) {
    // The `template` keyword is needed because the event's type depends on E; without it the `<`
    // would be read as less-than.
    if (add)
      game::EventManager::Get<E>().template AddListener<&EventJournal::Heard<E>>(this);
    else
      game::EventManager::Get<E>().template RemoveListener<&EventJournal::Heard<E>>(this);
  }
  // A new event needs a line here and a name in NameOf. The state change is handled apart because
  // its handler takes the new state.
  template <bool Add>
  void Each() {
    using namespace game;
    One<StartGame>(Add);
    One<PauseGame>(Add);
    One<StartUserInput>(Add);
    One<StopUserInput>(Add);
    One<EndingStarted>(Add);
    One<LevelCompleted>(Add);
    One<LevelFailed>(Add);
    One<UpdateMoneyAmountText>(Add);
    One<CameraShake>(Add);
    if (Add)
      EventManager::Get<GameStateChanged>().AddListener<&EventJournal::State>(this);
    else
      EventManager::Get<GameStateChanged>().RemoveListener<&EventJournal::State>(this);
  }
};

}  // namespace testing_support
