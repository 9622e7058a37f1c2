#pragma once
// Every event of the game. Who raises and who handles each is noted on it.

#include "core/event_manager.h"
#include "core/game_state.h"
#include "core/upgrade_type.h"
#include "platform/math.h"

namespace game {

// The level's play starts (first tap on the start panel).
class StartGame final : public AEvent<> {
 public:
  StartGame() = default;
};
// Gameplay halts: pause, level end, failure.
class PauseGame final : public AEvent<> {
 public:
  PauseGame() = default;
};
// The player's steering input is taken again.
class StartUserInput final : public AEvent<> {
 public:
  StartUserInput() = default;
};
// The player's steering input is ignored.
class StopUserInput final : public AEvent<> {
 public:
  StopUserInput() = default;
};
// Forward swimming may run. Nothing in the game raises it.
class StartForwardMovement final : public AEvent<> {
 public:
  StartForwardMovement() = default;
};
// Forward swimming stops. Nothing in the game raises it.
class StopForwardMovement final : public AEvent<> {
 public:
  StopForwardMovement() = default;
};
// The level's time is up; the success ending begins.
class EndingStarted final : public AEvent<> {
 public:
  EndingStarted() = default;
};
// The success ending has run its delay; the success panel is shown.
class LevelCompleted final : public AEvent<> {
 public:
  LevelCompleted() = default;
};
// The game state became Failed.
class LevelFailed final : public AEvent<> {
 public:
  LevelFailed() = default;
};
// The state changed through the game manager's state setter; carries the new state.
class GameStateChanged final : public AEvent<GameState> {
 public:
  GameStateChanged() = default;
};
// The saved money changed. Raised and handled on the parameterless channel
// only: handlers read the amount from the saved state, the int is never sent.
class UpdateMoneyAmountText final : public AEvent<int> {
 public:
  UpdateMoneyAmountText() = default;
};
// An upgrade gained a level (bought or granted); carries the upgrade.
class UpgradeDone final : public AEvent<UpgradeType> {
 public:
  UpgradeDone() = default;
};
// Grant one size-upgrade level without payment. Nothing in the game raises it.
class DoSizeUpgrade final : public AEvent<> {
 public:
  DoSizeUpgrade() = default;
};
// Money earned by eating: the amount and the world position it flies from.
class CreateFlyingCurrency final : public AEvent<int, engine::Vector3> {
 public:
  CreateFlyingCurrency() = default;
};
// The player's shark grew; carries its size for the camera offset.
class ChangeCameraSettings final : public AEvent<float> {
 public:
  ChangeCameraSettings() = default;
};
// Speed to add to the player shark's base forward speed. Nothing raises it.
class IncreaseMovementSpeed final : public AEvent<float> {
 public:
  IncreaseMovementSpeed() = default;
};
// Shake the camera once. Nothing in the game raises it.
class CameraShake final : public AEvent<> {
 public:
  CameraShake() = default;
};

// Declared for tools and experiments; neither raised nor handled in the game.
class SlowTheGameDown final : public AEvent<float> {
 public:
  SlowTheGameDown() = default;
};
class TestEventWithoutParameter final : public AEvent<> {
 public:
  TestEventWithoutParameter() = default;
};
class TestEventWithParameter final : public AEvent<bool> {
 public:
  TestEventWithParameter() = default;
};

}  // namespace game
