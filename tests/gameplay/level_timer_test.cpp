/*
 * Runs the level countdown frame by frame and reads back the clock text, the time left, the
 * warning and the game state. The timer copies the play time on its first frame and counts only
 * after StartGame, so a test that needs another time writes it between those two. Sixty default
 * steps make one second, and table tests rebuild the whole engine for each case.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "engine_fixture.h"
#include "gameplay/level_timer.h"
#include "gameplay/turn_red_scale_up_and_down_anim.h"
#include "platform/game_object.h"
#include "platform/rendering/material.h"
#include "platform/ui/text.h"

using namespace game;
using engine::GameObject;

namespace {

class LevelTimerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    data = GameObject::Create("Data")->AddComponent<GameDataManager>();
    data->levelPlayTime = 60;
    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameObject* go = GameObject::Create("Timer");
    // Inactive while its parts are added, so the timer wakes with the text, the warning and its
    // material in place.
    go->SetActive(false);
    text = go->AddComponent<engine::Text>();
    text->SetText("scene");
    warning = go->AddComponent<TurnRedScaleUpAndDownAnim>();
    warning->newTextMaterial = std::make_shared<engine::Material>(nullptr, "Warning");
    timer = go->AddComponent<LevelTimer>();
    go->SetActive(true);
  }
  // A new level on a new engine, for each case of a table.
  void Fresh() {
    engine::Engine::Shutdown();
    SetUp();
  }
  // Past the first frame (the manager pauses), then the first tap.
  void Started(float seconds) {
    // This step must come before the write to timeLeft: the timer's first frame copies
    // levelPlayTime there and would overwrite it.
    Step();
    timer->timeLeft = seconds;
    manager->StartGame();
  }
  GameDataManager* data = nullptr;
  GameManager* manager = nullptr;
  engine::Text* text = nullptr;
  TurnRedScaleUpAndDownAnim* warning = nullptr;
  LevelTimer* timer = nullptr;
};

TEST_F(LevelTimerTest, ShowsMinutesAndSecondsOfTheTimeLeftAtTheStartOfTheFrame) {
  struct Case {
    float seconds;
    const char* shown;
    bool warns;
  };
  // With 65.0 the frame ends at about 64.98 s but shows 1:05, so the text is made before the
  // subtraction. 59.99 gives 0:59, so seconds are cut, not rounded. The warning needs less than 5
  // s, measured before the subtraction too, so 5.0 stays quiet.
  const Case cases[] = {{75.3f, "1:15", false}, {65.0f, "1:05", false}, {600.0f, "10:00", false},
                        {4.9f, "0:04", true},   {5.0f, "0:05", false},  {59.99f, "0:59", false}};
  for (const Case& c : cases) {
    Fresh();
    Started(c.seconds);
    Step();
    EXPECT_EQ(text->text(), c.shown) << c.seconds;
    EXPECT_EQ(warning->AnimPlaying(), c.warns) << c.seconds;
    EXPECT_NEAR(timer->timeLeft, c.seconds - kStep, 1e-4f) << c.seconds;
  }
}

TEST_F(LevelTimerTest, TakesThePlayTimeOnItsFirstFrameAndWaitsForStartGame) {
  Step(30);
  EXPECT_EQ(timer->timeLeft, 60.0f);
  EXPECT_EQ(text->text(), "scene") << "the scene's text stays until the countdown runs";
  manager->StartGame();
  Step(60);
  EXPECT_EQ(text->text(), "0:59");
  EXPECT_NEAR(timer->timeLeft, 59.0f, 1e-3f);
}

TEST_F(LevelTimerTest, ZeroPlayTimeCompletesTheLevelOnTheFirstCountingFrame) {
  data->levelPlayTime = 0;
  Step();
  manager->StartGame();
  Step();
  EXPECT_EQ(text->text(), "0:00");
  EXPECT_EQ(manager->State(), GameState::EndingStarted);
  EXPECT_EQ(timer->timeLeft, 0.0f);
}

TEST_F(LevelTimerTest, RunsOutWarnsOnceAndStopsThePunch) {
  Started(5.5f);
  Step(60);  // 4.5 s left
  ASSERT_TRUE(warning->AnimPlaying());
  EXPECT_TRUE(warning->PunchScaleTween().IsActive());
  EXPECT_EQ(text->color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(text->fontSharedMaterial, warning->newTextMaterial);
  const engine::Tween first = warning->PunchScaleTween();
  Step(60);
  EXPECT_EQ(warning->PunchScaleTween(), first) << "the warning starts only once";

  Step(5 * 60);  // up after 3.5 s, finished 1 s later
  EXPECT_EQ(text->text(), "0:00");
  EXPECT_EQ(manager->State(), GameState::GameFinished);
  EXPECT_FALSE(warning->PunchScaleTween().IsActive());
  EXPECT_EQ(timer->timeLeft, 0.0f);
}

TEST_F(LevelTimerTest, SpeedUpRunsThirtyTimesAsFastUntilToggledBack) {
  Started(100.0f);
  timer->ToggleSpeed();
  EXPECT_EQ(timer->TimerTestMultiplier(), 30);
  // One real second takes 30 s off the clock, 100 to 70; after toggling back, the next takes one,
  // to 69.
  Step(60);
  EXPECT_NEAR(timer->timeLeft, 70.0f, 1e-2f);
  timer->ToggleSpeed();
  EXPECT_EQ(timer->TimerTestMultiplier(), 1);
  Step(60);
  EXPECT_NEAR(timer->timeLeft, 69.0f, 1e-2f);
}

TEST_F(LevelTimerTest, FreezesInTheEndingStatesAndRunsWhilePaused) {
  struct Case {
    GameState state;
    bool runs;
  };
  for (const Case& c : {Case{GameState::Pause, true}, Case{GameState::EndingProcess, true},
                        Case{GameState::GameFinished, false}, Case{GameState::EndingStarted, false}}) {
    Fresh();
    Started(30.0f);
    Step();
    manager->SetState(c.state);
    const std::string shown = text->text();
    // In two seconds a running clock falls from about 29.98 to 27.98 while a frozen one stays, so
    // the 28.5 limit separates them.
    Step(120);
    EXPECT_EQ(timer->timeLeft < 28.5f, c.runs) << static_cast<int>(c.state);
    if (!c.runs) {
      EXPECT_EQ(text->text(), shown);
    }
  }
}

TEST_F(LevelTimerTest, TimesThatDoNotFitAWholeNumberStayDefined) {
  Started(std::numeric_limits<float>::infinity());
  // Infinity less a frame is still infinity, so both frames hit the limit, yet one message is
  // logged. The clock shows the largest 32-bit int: 2147483647 = 35791394 * 60 + 7.
  Step(2);
  EXPECT_EQ(text->text(), "35791394:07");
  EXPECT_EQ(log.Count("too many to show"), 1);

  Fresh();
  Started(std::numeric_limits<float>::quiet_NaN());
  // NaN counts as no time left, so a single frame shows zero and starts the ending.
  Step();
  EXPECT_EQ(text->text(), "0:00");
  EXPECT_EQ(manager->State(), GameState::EndingStarted);
}

}  // namespace
