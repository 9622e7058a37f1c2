/*
 * Drives a GameManager through pause, play, success and failure by direct calls, input and raised
 * events, and compares the exact order of events the journal recorded. Taking from the journal
 * also empties it, so a test takes once to discard the events of its set-up and again to see what
 * its own action raised. The manager pauses the game on its first frame, so a test that is not
 * about that frame steps past it first. The endings wait in real time, so their tests freeze the
 * game clock and step to either side of the delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_journal.h"
#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "core/player.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"
#include "ui/panel_fixture.h"
#include "ui/tap_to_start_panel.h"

using namespace game;
using engine::GameObject;
using testing_support::EventJournal;

namespace {

using Events = std::vector<std::string>;

class GameManagerTest : public testing_support::PanelTest {
 protected:
  // The panels are handed to the UI manager before the GameManager exists, and the manager is left
  // short of its first frame so that a test can watch that frame too.
  void SetUp() override {
    PanelTest::SetUp();
    ui = MakeManager();
    ui->levelSuccess = success = MakePanel(Panel::Type::LevelSuccess, "Success");
    ui->levelFailed = failed = MakePanel(Panel::Type::FailedLevel, "Failed");
    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
  }
  // Past the manager's first frame, with the journal cleared.
  void Started() {
    Step();
    journal.Take();
  }
  EventJournal journal;
  UIManager* ui = nullptr;
  Panel* success = nullptr;
  Panel* failed = nullptr;
  GameManager* manager = nullptr;
};

TEST_F(GameManagerTest, FirstFramePausesAndTheFirstTapStartsPlay) {
  auto* tap = MakePanel<TapToStartPanel>(Panel::Type::TapToStart, "TapToStart");
  tap->gameObject().SetActive(true);
  EXPECT_EQ(manager->State(), GameState::Play) << "the value before the first frame";
  EXPECT_EQ(engine::Tweens::Manager().tweenCapacity(), 500);
  EXPECT_EQ(engine::Tweens::Manager().sequenceCapacity(), 312);

  Step();
  EXPECT_EQ(journal.Take(), (Events{"GameStateChanged(Pause)", "PauseGame", "StopUserInput"}));
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  Step(5);
  EXPECT_TRUE(journal.Take().empty());

  engine().input().SetMouseButton(0, true);
  Step();
  EXPECT_EQ(journal.Take(), (Events{"GameStateChanged(Play)", "StartGame", "StartUserInput"}));
  EXPECT_EQ(manager->State(), GameState::Play);
  EXPECT_FALSE(tap->gameObject().activeSelf()) << "the start panel leaves after the tap";

  // The button is let go for a frame so that the next one is a fresh press, not the first still
  // held.
  engine().input().SetMouseButton(0, false);
  Step();
  engine().input().SetMouseButton(0, true);
  Step();
  EXPECT_TRUE(journal.Take().empty()) << "later taps start nothing";
}

TEST_F(GameManagerTest, EachStateRaisesItsEvents) {
  struct Case {
    GameState to;
    Events events;
    GameState after;
  };
  const Case cases[] = {
      {GameState::Pause, {}, GameState::Pause},  // already there: nothing
      {GameState::Play, {"GameStateChanged(Play)", "StartGame", "StartUserInput"}, GameState::Play},
      {GameState::EndingProcess,
       {"GameStateChanged(EndingProcess)", "PauseGame", "StopUserInput"},
       GameState::EndingProcess},
      {GameState::Success, {"GameStateChanged(Success)"}, GameState::Success},
      {GameState::GameFinished, {"GameStateChanged(GameFinished)"}, GameState::GameFinished},
      // Failing runs the failure ending through the LevelFailed handler.
      {GameState::Failed,
       {"GameStateChanged(Failed)", "StopUserInput", "PauseGame", "LevelFailed", "PauseGame", "StopUserInput"},
       GameState::EndingStarted},
  };
  // One manager serves all rows, so each returns to Pause first and drops the events of getting
  // there. Failed is the only row that does not rest in the state asked for: its handler moves on
  // to EndingStarted.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.to));
    Started();
    manager->SetState(GameState::Pause);
    journal.Take();
    manager->SetState(c.to);
    EXPECT_EQ(journal.Take(), c.events);
    EXPECT_EQ(manager->State(), c.after);
  }
}

// Pauses the game from inside the start of play, once.
struct PauseOnStart {
  GameManager* manager;
  void Heard() {
    // Removed before the state changes, so it answers a single raise and leaves no pointer to this
    // local object behind.
    EventManager::Get<game::StartGame>().RemoveListener<&PauseOnStart::Heard>(this);
    manager->SetState(GameState::Pause);
  }
};

TEST_F(GameManagerTest, ALaterCheckSeesAStateThatAHandlerChanged) {
  Started();
  PauseOnStart pauser{manager};
  EventManager::Get<game::StartGame>().AddListener<&PauseOnStart::Heard>(&pauser);
  // Of the eight events, the first two come from starting play. The listener then runs its whole
  // pause inside that StartGame raise, giving the next three. Control returns to the start of play
  // for StartUserInput, and its later check for Pause adds the last two.
  manager->StartGame();
  // The Play reaction finishes, then the Pause check finds the new state too.
  EXPECT_EQ(journal.Take(), (Events{"GameStateChanged(Play)", "StartGame", "GameStateChanged(Pause)", "PauseGame",
                                    "StopUserInput", "StartUserInput", "PauseGame", "StopUserInput"}));
  EXPECT_EQ(manager->State(), GameState::Pause);
}

TEST_F(GameManagerTest, SuccessEndingOpensItsPanelAfterRealTimeWhileTheGameClockStands) {
  Started();
  manager->StartGame();
  journal.Take();
  // With the scale at zero a delay counted in game time would never end, so the panel can open
  // only on real time.
  engine::Time::SetTimeScale(0.0f);
  manager->successUIDelay = 1.0f;
  const float gameTime = engine::Time::time();

  manager->LevelCompleted();
  EXPECT_EQ(journal.Take(), (Events{"PauseGame", "StopUserInput", "EndingStarted"}));
  EXPECT_EQ(manager->State(), GameState::EndingStarted);
  Step(55);  // 0.92 s
  EXPECT_TRUE(journal.Take().empty());
  EXPECT_FALSE(success->gameObject().activeSelf());

  // Now 65 frames in all, about 1.08 s, which passes the 1 s delay. LevelCompleted is raised here
  // and not at the call, which gave EndingStarted.
  Step(10);
  EXPECT_EQ(journal.Take(), (Events{"LevelCompleted"}));
  EXPECT_EQ(manager->State(), GameState::GameFinished);
  EXPECT_TRUE(success->gameObject().activeSelf());
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), Panel::Type::LevelSuccess);
  EXPECT_EQ(engine::Time::time(), gameTime) << "the game clock stood still all along";
}

// However the level is lost, the failure is heard once and the ending runs once.
TEST_F(GameManagerTest, FailureEndingOpensTheFailPanelAfterRealTime) {
  struct Way {
    const char* name;
    void (*lose)(GameManager&);
  };
  const Way ways[] = {
      {"the event", [](GameManager&) { EventManager::Get<game::LevelFailed>().Execute(); }},
      {"a direct call, as when a hunter ate the shark", [](GameManager& m) { m.LevelFailed(); }},
  };
  Started();
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    manager->StartGame();
    // The pass before left this panel open, so it is hidden again for the check after 25 frames to
    // mean something.
    failed->gameObject().SetActive(false);
    journal.Take();
    engine::Time::SetTimeScale(0.0f);
    manager->failUIDelay = 0.5f;

    way.lose(*manager);
    EXPECT_EQ(journal.Take(), (Events{"LevelFailed", "PauseGame", "StopUserInput"}));
    EXPECT_EQ(manager->State(), GameState::EndingStarted);
    // 25 frames are about 0.42 s, short of the 0.5 s delay; ten more make 0.58 s.
    Step(25);
    EXPECT_FALSE(failed->gameObject().activeSelf());
    Step(10);
    EXPECT_TRUE(journal.Take().empty()) << "neither EndingStarted nor LevelCompleted";
    EXPECT_EQ(manager->State(), GameState::GameFinished);
    EXPECT_TRUE(failed->gameObject().activeSelf());
    EXPECT_EQ(ui->GetTopPanelOrPopupType(), Panel::Type::FailedLevel);
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST_F(GameManagerTest, BeforeNextLevelPausesQuietlyAndClearsSizeUpgrades) {
  auto* data = GameObject::Create("GameData")->AddComponent<GameDataManager>();
  Started();
  manager->StartGame();
  data->sizeUpgradeLevel = 4;
  journal.Take();
  // Going from Play to Pause through SetState would raise GameStateChanged, PauseGame and
  // StopUserInput; this way raises none of them.
  manager->BeforeNextLevelActions();
  EXPECT_EQ(manager->State(), GameState::Pause);
  EXPECT_EQ(data->sizeUpgradeLevel, 0);
  EXPECT_TRUE(journal.Take().empty());
}

TEST_F(GameManagerTest, DeveloperMoneyKeyCountsPressesNotFrames) {
  Started();
  engine().input().SetKey(engine::KeyCode::LeftAlt, true);
  // Three frames held count as one press; the frame with the key up makes the next press a second
  // one, hence two events.
  Step(3);
  engine().input().SetKey(engine::KeyCode::LeftAlt, false);
  Step();
  engine().input().SetKey(engine::KeyCode::LeftAlt, true);
  Step();
  EXPECT_EQ(journal.Take(), (Events{"UpdateMoneyAmountText", "UpdateMoneyAmountText"}));
}

TEST_F(GameManagerTest, TheFirstManagerRunsTheWholeRun) {
  engine::SceneManager::SetBuilder("scenes/Startup.json", [](engine::Scene&) {
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    return true;
  });
  Started();
  manager->StartGame();
  journal.Take();
  engine::SceneManager::LoadSceneNow(0);
  // The loaded scene brings its own manager; the steps give that duplicate time to go, leaving the
  // one from SetUp.
  Step(2);
  EXPECT_EQ(GameManager::Instance.get(), manager);
  EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(manager->State(), GameState::Play) << "the new scene does not reset the state";
  EXPECT_TRUE(journal.Take().empty());
}

TEST_F(GameManagerTest, ASecondPlayerIsReportedAndIgnored) {
  Player* first = GameObject::Create("Shark")->AddComponent<Player>();
  GameObject::Create("Shark2")->AddComponent<Player>();
  EXPECT_EQ(Player::Instance.get(), first);
  // An assert, since back() on an empty log would be undefined.
  ASSERT_EQ(log.Count("Duplicate of Shark2"), 1);
  EXPECT_EQ(log.entries().back().level, engine::LogLevel::Error);
  EXPECT_EQ(log.entries().back().context, "Shark2");
}

}  // namespace

namespace {
// The duplicate of a later scene lives until the end of the next frame; it
// must not credit a developer key press of that frame a second time.
TEST_F(GameManagerTest, ADuplicateOnItsWayOutAddsNoDeveloperMoney) {
  engine::SceneManager::SetBuilder("scenes/Startup.json", [](engine::Scene&) {
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    return true;
  });
  Started();
  engine::SceneManager::LoadSceneNow(0);
  journal.Take();
  engine().input().SetKey(engine::KeyCode::LeftAlt, true);
  // Both managers are present in this frame, so a single event shows that only one of them
  // answered the key.
  Step();
  EXPECT_EQ(journal.Take(), (Events{"UpdateMoneyAmountText"}));
}
}  // namespace
