#pragma once
// LevelTimer: the time left in the level on the HUD, counted down from the
// first tap; it warns in the last five seconds and completes the level when
// the time is up.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
class Text;
}  // namespace engine

namespace game {

class TurnRedScaleUpAndDownAnim;

class LevelTimer : public engine::Behaviour {
 public:
  float timeLeft = 0.0f;  // seconds left; the level's play time from the first frame on

  // The StartGame handler: the countdown runs from the next frame.
  void StartTimer() { _timerStarted = true; }
  // A test button: the time passes 30 times as fast, or normally again.
  void ToggleSpeed();

  bool TimerStarted() const { return _timerStarted; }
  int32_t TimerTestMultiplier() const { return _timerTestMultiplier; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, LevelTimer& c);

  const char* TypeName() const override { return "LevelTimer"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void ShowTime(int32_t minutes, int32_t seconds);
  void TimeIsUp();

  bool _timerStarted = false;
  engine::Ref<engine::Text> _timerText;
  int32_t _timerTestMultiplier = 1;
  bool _spedUp = false;
  engine::Ref<TurnRedScaleUpAndDownAnim> _turnRedScaleUpAndDownAnim;
  bool _reportedHugeTime = false;
};

}  // namespace game
