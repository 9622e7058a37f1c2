/*
 * Runs a configured list of actions, onRaised, when one chosen game event is raised, at once or
 * after a delay. OnEnable subscribes one of three handlers according to the event's payload, and
 * all of them end in Raised. OnDisable takes the same handler off again and cancels delayed runs
 * still waiting, so a disabled component does nothing. The two switches must stay in step: an
 * event added to one needs the matching case in the other.
 */
#include "core/game_event_bindings.h"

#include "core/event_manager.h"
#include "core/game_events.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

void GameEventBindings::Raised() {
  // Written as a negation so that NaN, like zero and negative delays, runs the actions at once.
  if (!(delay > 0.0f)) {
    engine::InvokeAll(onRaised);
    return;
  }
  // The target ties the call to this component, which lets OnDisable cancel it before the captured
  // pointer can go stale. Each raise schedules its own call: with a delay of 1.5, raises at 0 and
  // 1 second run the actions at 1.5 and 2.5.
  engine::Tweens::DelayedCall(delay, [this] { engine::InvokeAll(onRaised); }).SetTarget(*this);
}

void GameEventBindings::Upgraded(UpgradeType type) {
  // None acts as a wildcard here: it lets every upgrade type through, while SharkSize ignores a
  // raise for SharkSpeed.
  if (upgrade == UpgradeType::None || upgrade == type) Raised();
}

// The payload is unused, but the parameters have to stay: a typed channel accepts only a handler
// whose argument types match its own exactly.
void GameEventBindings::Paid(int, engine::Vector3) { Raised(); }

void GameEventBindings::OnEnable() {
  // Remembers which event was subscribed, so that changing gameEvent while enabled cannot make
  // OnDisable remove the handler from the wrong one.
  _listening = gameEvent;
  switch (_listening) {
    case GameEvent::None: break;
    case GameEvent::StartGame: EventManager::Get<StartGame>().AddListener<&GameEventBindings::Raised>(this); break;
    case GameEvent::EndingStarted:
      EventManager::Get<EndingStarted>().AddListener<&GameEventBindings::Raised>(this);
      break;
    case GameEvent::LevelCompleted:
      EventManager::Get<LevelCompleted>().AddListener<&GameEventBindings::Raised>(this);
      break;
    case GameEvent::LevelFailed: EventManager::Get<LevelFailed>().AddListener<&GameEventBindings::Raised>(this); break;
    case GameEvent::UpgradeDone:
      EventManager::Get<UpgradeDone>().AddListener<&GameEventBindings::Upgraded>(this);
      break;
    case GameEvent::CreateFlyingCurrency:
      EventManager::Get<CreateFlyingCurrency>().AddListener<&GameEventBindings::Paid>(this);
      break;
  }
}

void GameEventBindings::OnDisable() {
  switch (_listening) {
    case GameEvent::None: break;
    case GameEvent::StartGame: EventManager::Get<StartGame>().RemoveListener<&GameEventBindings::Raised>(this); break;
    case GameEvent::EndingStarted:
      EventManager::Get<EndingStarted>().RemoveListener<&GameEventBindings::Raised>(this);
      break;
    case GameEvent::LevelCompleted:
      EventManager::Get<LevelCompleted>().RemoveListener<&GameEventBindings::Raised>(this);
      break;
    case GameEvent::LevelFailed:
      EventManager::Get<LevelFailed>().RemoveListener<&GameEventBindings::Raised>(this);
      break;
    case GameEvent::UpgradeDone:
      EventManager::Get<UpgradeDone>().RemoveListener<&GameEventBindings::Upgraded>(this);
      break;
    case GameEvent::CreateFlyingCurrency:
      EventManager::Get<CreateFlyingCurrency>().RemoveListener<&GameEventBindings::Paid>(this);
      break;
  }
  // With this reset, a repeated OnDisable finds nothing to remove.
  _listening = GameEvent::None;
  // Unsubscribing stops new raises only; a delayed run already scheduled has to be killed
  // separately.
  engine::Tweens::Kill(*this);
}

namespace {
const engine::EnumRegistration<GameEventBindings::GameEvent> kRegisterGameEvent("GameEventBindings.GameEvent",
                                                                                {{"None", 0},
                                                                                 {"StartGame", 1},
                                                                                 {"EndingStarted", 2},
                                                                                 {"LevelCompleted", 3},
                                                                                 {"LevelFailed", 4},
                                                                                 {"UpgradeDone", 5},
                                                                                 {"CreateFlyingCurrency", 6}});
const engine::ComponentRegistration<GameEventBindings> kRegisterGameEventBindings(
    "GameEventBindings", [](engine::FieldVisitor& v, GameEventBindings& c) {
      v.Field("gameEvent", c.gameEvent);
      v.Field("upgrade", c.upgrade);
      v.Field("onRaised", c.onRaised);
      v.Field("delay", c.delay, engine::Range{0, 3600});
    });
}  // namespace

}  // namespace game
