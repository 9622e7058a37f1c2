#pragma once
// GameManager: the state of the running level, turned into the game-wide
// events. It pauses everything when the first level scene starts, starts play
// on the first tap, runs the success and failure endings and opens their
// panels after a delay in real time, and prepares the next level scene.
// One manager serves the whole run: it survives scene loads.

#include "core/game_state.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class GameManager : public engine::Behaviour {
 public:
  static engine::Ref<GameManager> Instance;

  float successUIDelay = 1.0f;  // seconds of real time from the end of play to the success panel
  float failUIDelay = 1.0f;     // seconds of real time from the failure to the fail panel

  GameState State() const { return _state; }
  // Raises GameStateChanged and the events of the new state; a write of the
  // current state raises nothing.
  void SetState(GameState value);

  // The first tap: play starts.
  void StartGame();
  // The success ending, when the level's time is up.
  void LevelCompleted();
  // The same, for a test button.
  void LevelCompletedTest() { LevelCompleted(); }
  // Loses the level: raises LevelFailed, whose handler runs the failure ending.
  void LevelFailed();
  // Before the same or the next level scene is opened.
  void BeforeNextLevelActions();

  // The panels that close a level. The UI shows them; the UI sits above the
  // game's state, so it fills this in when it is linked. It returns false when
  // no UI is there to show the panel.
  enum class EndPanel { LevelSuccess, FailedLevel };
  static bool (*showEndPanel)(EndPanel panel);

  const char* TypeName() const override { return "GameManager"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  // The left Alt key: money for trying things out.
  void AddDeveloperMoney();
  // The failure ending: the handler of LevelFailed.
  void FailureEnding();

  GameState _state = GameState::Play;
  bool _failureEndingRan = false;  // LevelFailed's own event reached the ending
};

}  // namespace game
