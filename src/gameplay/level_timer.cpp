/*
 * Counts the level's time down, shows it as minutes and seconds and completes the level at zero.
 * Start takes the play time from GameDataManager, and StartGame sets _timerStarted, without which
 * Update does nothing. Each Update then shows the time, starts the warning when little is left and
 * subtracts the frame's time. When none is left, TimeIsUp takes over; the clock stands still once
 * GameManager reports that the ending has started or the game has finished.
 */
#include "gameplay/level_timer.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "gameplay/number_text.h"
#include "gameplay/turn_red_scale_up_and_down_anim.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/ui/text.h"

namespace game {

namespace {
constexpr float kWarningSeconds = 5.0f;
constexpr int32_t kSpedUpMultiplier = 30;
}  // namespace

void LevelTimer::Awake() {
  _timerText = gameObject().GetComponent<engine::Text>();
  _turnRedScaleUpAndDownAnim = gameObject().GetComponent<TurnRedScaleUpAndDownAnim>();
}

void LevelTimer::OnEnable() { EventManager::Get<StartGame>().AddListener<&LevelTimer::StartTimer>(this); }

void LevelTimer::OnDisable() { EventManager::Get<StartGame>().RemoveListener<&LevelTimer::StartTimer>(this); }

void LevelTimer::Start() {
  // Without the manager, the timeLeft set on the component serves as the play time.
  if (!GameDataManager::Instance) {
    engine::Debug::LogError("LevelTimer: no GameDataManager to read the level play time from; " + gameObject().name() +
                                " keeps " + NumberText(timeLeft) + " seconds",
                            this);
    return;
  }
  timeLeft = static_cast<float>(GameDataManager::Instance->LevelPlayTime());
}

void LevelTimer::ToggleSpeed() {
  // Reads _spedUp before it is flipped: from false the multiplier becomes 30 and the flag true,
  // and the next call undoes both.
  _timerTestMultiplier = _spedUp ? 1 : kSpedUpMultiplier;
  _spedUp = !_spedUp;
}

void LevelTimer::Update() {
  if (!_timerStarted) return;
  if (GameManager::Instance) {
    const GameState state = GameManager::Instance->State();
    // Also keeps TimeIsUp from completing the level again in these states.
    if (state == GameState::GameFinished || state == GameState::EndingStarted) return;
  }
  // NaN counts as time up too: a countdown that cannot be read must still end the level.
  if (!(timeLeft > 0.0f)) {
    TimeIsUp();
    return;
  }
  // A designer's huge play time would not fit the whole seconds; show the most that does.
  constexpr float kLargest = 2147483520.0f;  // the largest float below 2^31
  int32_t whole = 0;
  // Converting a float outside the int32_t range is undefined in C++, so the limit is checked
  // first; infinity ends up here too.
  if (timeLeft > kLargest) {
    if (!_reportedHugeTime) {
      _reportedHugeTime = true;
      engine::Debug::LogError("LevelTimer: " + NumberText(timeLeft) + " seconds left on " + gameObject().name() +
                                  " are too many to show; showing " +
                                  std::to_string(std::numeric_limits<int32_t>::max()),
                              this);
    }
    whole = std::numeric_limits<int32_t>::max();
  } else {
    // Drops the fraction: 59.9 shows as 0:59, and the last second before the end shows as 0:00.
    whole = static_cast<int32_t>(timeLeft);
  }
  // 125.7 seconds give whole = 125, so 125 / 60 = 2 and 125 % 60 = 5, shown as 2:05.
  ShowTime(whole / 60, whole % 60);
  if (timeLeft < kWarningSeconds) {
    // Called on every frame below the limit, not just on the first.
    if (TurnRedScaleUpAndDownAnim* warning = _turnRedScaleUpAndDownAnim.get()) warning->StartAnimation();
  }
  // Subtracted after showing, so the first running frame shows the full time. A frame of 0.02
  // seconds takes off 0.6 at the test speed.
  timeLeft -= engine::Time::deltaTime() * static_cast<float>(_timerTestMultiplier);
}

void LevelTimer::ShowTime(int32_t minutes, int32_t seconds) {
  engine::Text* text = _timerText.get();
  if (!text) return;
  text->SetText(std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds));
}

void LevelTimer::TimeIsUp() {
  // Replaces a NaN, or the small negative rest left by the last subtraction.
  timeLeft = 0.0f;
  if (TurnRedScaleUpAndDownAnim* warning = _turnRedScaleUpAndDownAnim.get()) warning->StopAnimation();
  ShowTime(0, 0);
  if (!GameManager::Instance) {
    // Without a manager nothing would end the level; stop rather than report every frame.
    engine::Debug::LogError(
        "LevelTimer: time is up on " + gameObject().name() + " but no GameManager completes the level", this);
    _timerStarted = false;
    return;
  }
  // _timerStarted stays true, so it is the manager's state that keeps Update from coming back
  // here.
  GameManager::Instance->LevelCompleted();
}

void LevelTimer::VisitState(engine::FieldVisitor& v, LevelTimer& c) {
  v.Field("_timerStarted", c._timerStarted);
  v.Field("_timerText", c._timerText);
  v.Field("_timerTestMultiplier", c._timerTestMultiplier);
  v.Field("_spedUp", c._spedUp);
  v.Field("_turnRedScaleUpAndDownAnim", c._turnRedScaleUpAndDownAnim);
}

namespace {
const engine::ComponentRegistration<LevelTimer> kRegisterLevelTimer(
    "LevelTimer", [](engine::FieldVisitor& v, LevelTimer& c) { v.Field("timeLeft", c.timeLeft); },
    {{"StartTimer", &LevelTimer::StartTimer}, {"ToggleSpeed", &LevelTimer::ToggleSpeed}}, &LevelTimer::VisitState);
}  // namespace

}  // namespace game
