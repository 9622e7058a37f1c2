#pragma once
// GameEventBindings: runs bindings whenever a game event is raised, so that a
// designer wires what answers an event (a sound, above all) in a scene file:
//
//   {"type": "GameEventBindings", "fields": {"gameEvent": "LevelCompleted",
//     "onRaised": [{"object": "Sounds/Success", "component": "SoundSource", "operation": "Play"}]}}
//
// It listens only while enabled; a delayed answer is dropped when it is
// disabled first.

#include <cstdint>
#include <vector>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/serialization/binding.h"

namespace game {

class GameEventBindings : public engine::Behaviour {
 public:
  // The events a designer can answer; the values are what files store.
  enum class GameEvent : int32_t {
    None = 0,
    StartGame = 1,
    EndingStarted = 2,
    LevelCompleted = 3,
    LevelFailed = 4,
    UpgradeDone = 5,
    CreateFlyingCurrency = 6,
  };

  GameEvent gameEvent = GameEvent::None;
  UpgradeType upgrade = UpgradeType::None;  // for UpgradeDone: only this upgrade; None: every one
  std::vector<engine::Binding> onRaised;    // run in order each time the event is raised
  float delay = 0.0f;                       // seconds of game time from the event to the bindings

  const char* TypeName() const override { return "GameEventBindings"; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Raised();
  void Upgraded(UpgradeType type);
  void Paid(int amount, engine::Vector3 position);
  // The event this one listens to now; it may differ from gameEvent when a
  // tool changed the field while it listened.
  GameEvent _listening = GameEvent::None;
};

}  // namespace game
