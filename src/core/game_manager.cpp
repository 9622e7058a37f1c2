#include "core/game_manager.h"

#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/packages/publisher_sdk.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"

namespace game {

engine::Ref<GameManager> GameManager::Instance;
bool (*GameManager::showEndPanel)(EndPanel) = nullptr;

namespace {
constexpr int kTweenCapacity = 500;
constexpr int kSequenceCapacity = 312;
constexpr int kTargetFrameRate = 60;

void ShowEndPanel(GameManager::EndPanel panel) {
  if (GameManager::showEndPanel && GameManager::showEndPanel(panel)) return;
  const char* name = panel == GameManager::EndPanel::LevelSuccess ? "LevelSuccess" : "FailedLevel";
  engine::Debug::LogError(std::string("GameManager: no UIManager to show the ") + name + " panel");
}
}  // namespace

void GameManager::Awake() {
  if (Instance) {
    // The manager of the first scene stays in charge of the whole run.
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject());
  engine::Tweens::SetCapacity(kTweenCapacity, kSequenceCapacity);
}

void GameManager::OnEnable() { EventManager::Get<game::LevelFailed>().AddListener<&GameManager::FailureEnding>(this); }

void GameManager::OnDisable() {
  EventManager::Get<game::LevelFailed>().RemoveListener<&GameManager::FailureEnding>(this);
}

void GameManager::Start() {
  // Nothing moves before the first tap.
  SetState(GameState::Pause);
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
}

void GameManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftAlt)) AddDeveloperMoney();
}

void GameManager::AddDeveloperMoney() {
  // Credited in memory only, like earned money: the next save stores it.
  if (SaveManager::Instance) {
    SaveManager::Instance->IncreaseCurrencyAmount(500);
  } else {
    engine::Debug::LogError("GameManager: no SaveManager to credit the developer money to", this);
  }
  EventManager::Get<UpdateMoneyAmountText>().Execute();
}

void GameManager::SetState(GameState value) {
  if (value == _state) return;
  _state = value;
  EventManager::Get<GameStateChanged>().Execute(_state);
  // Each check reads the state again: a handler of an earlier event may have
  // changed it, and then more than one reaction runs.
  if (_state == GameState::EndingProcess) {
    EventManager::Get<PauseGame>().Execute();
    EventManager::Get<StopUserInput>().Execute();
  }
  if (_state == GameState::Play) {
    EventManager::Get<game::StartGame>().Execute();
    EventManager::Get<StartUserInput>().Execute();
  }
  if (_state == GameState::Pause) {
    EventManager::Get<PauseGame>().Execute();
    EventManager::Get<StopUserInput>().Execute();
  }
  if (_state == GameState::Failed) {
    EventManager::Get<StopUserInput>().Execute();
    EventManager::Get<PauseGame>().Execute();
    EventManager::Get<game::LevelFailed>().Execute();
  }
}

void GameManager::StartGame() { SetState(GameState::Play); }

void GameManager::LevelCompleted() {
  _state = GameState::EndingStarted;
  EventManager::Get<PauseGame>().Execute();
  EventManager::Get<StopUserInput>().Execute();
  EventManager::Get<EndingStarted>().Execute();
  // Real time: the ending may have stopped the clock of the game itself.
  engine::Tweens::DelayedCall(
      successUIDelay,
      [this] {
        _state = GameState::GameFinished;
        EventManager::Get<game::LevelCompleted>().Execute();
        ShowEndPanel(EndPanel::LevelSuccess);
      },
      /*ignoreTimeScale=*/true)
      .SetTarget(*this);
}

void GameManager::LevelFailed() {
  // Whoever listens for the failure (the run's report, the event log) hears
  // it however the level was lost; the ending itself runs as its handler.
  _failureEndingRan = false;
  EventManager::Get<game::LevelFailed>().Execute();
  // A disabled manager does not hear the event, but a lost level still ends.
  if (!_failureEndingRan) FailureEnding();
}

void GameManager::FailureEnding() {
  _failureEndingRan = true;
  _state = GameState::EndingStarted;
  EventManager::Get<PauseGame>().Execute();
  EventManager::Get<StopUserInput>().Execute();
  engine::Tweens::DelayedCall(
      failUIDelay,
      [this] {
        _state = GameState::GameFinished;
        ShowEndPanel(EndPanel::FailedLevel);
      },
      /*ignoreTimeScale=*/true)
      .SetTarget(*this);
}

void GameManager::BeforeNextLevelActions() {
  if (SaveManager::Instance) {
    // Reported on a win and on a restart after a failure alike.
    engine::PublisherSdk::Get().NotifyLevelCompleted(SaveManager::Instance->state.levelCounter);
    // Money earned in a level is spent in that level or lost.
    SaveManager::Instance->state.currentCurrencyAmount = 0;
    SaveManager::Instance->Save();
  } else {
    engine::Debug::LogError("GameManager: no SaveManager to report the level and clear the money", this);
  }
  if (GameDataManager::Instance) {
    GameDataManager::Instance->sizeUpgradeLevel = 0;  // size upgrades count per level
  } else {
    engine::Debug::LogError("GameManager: no GameDataManager to reset the size upgrade level", this);
  }
  _state = GameState::Pause;
}

namespace {
const engine::ComponentRegistration<GameManager> kRegisterGameManager(
    "GameManager",
    [](engine::FieldVisitor& v, GameManager& c) {
      v.Field("successUIDelay", c.successUIDelay);
      v.Field("failUIDelay", c.failUIDelay);
    },
    {{"StartGame", &GameManager::StartGame},
     {"LevelCompleted", &GameManager::LevelCompleted},
     {"LevelCompletedTest", &GameManager::LevelCompletedTest},
     {"LevelFailed", &GameManager::LevelFailed},
     {"BeforeNextLevelActions", &GameManager::BeforeNextLevelActions}});
}  // namespace

}  // namespace game
