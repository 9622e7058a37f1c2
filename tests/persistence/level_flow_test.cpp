// The saved state through a level: what the publisher SDK hears, what happens
// to the money, and what the end panels' buttons open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "core/player.h"
#include "engine_fixture.h"
#include "persistence/level_manager.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/packages/publisher_sdk.h"
#include "ui/end_game_fail_panel.h"
#include "ui/end_game_success_panel.h"

using namespace game;
using engine::GameObject;
using testing_support::EngineTest;

namespace {

// Writes the level notices into a list the test can compare. It is ready from the start and calls
// a ready listener at once, so no test has to wait for the SDK. The list belongs to the fixture
// and must be set before the first notice.
class ListeningSdk final : public engine::PublisherSdk {
 public:
  std::vector<std::string>* heard = nullptr;
  void AddReadyListener(std::function<void()> l) override { l(); }
  void Initialize() override {}
  bool isReady() const override { return true; }
  void NotifyLevelStarted(int level) override { heard->push_back("started " + std::to_string(level)); }
  void NotifyLevelCompleted(int level) override { heard->push_back("completed " + std::to_string(level)); }
};

// Counts the calls instead of opening, so the panel test needs neither levels nor a level order.
class OpeningLevelManager : public LevelManager {
 public:
  int opens = 0;
  void OpenCurrentLevel() override { ++opens; }
};

class LevelFlowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto sdk = std::make_unique<ListeningSdk>();
    // Has to come before the move below, after which this pointer no longer holds the SDK.
    sdk->heard = &heard;
    engine::PublisherSdk::SetImplementation(std::move(sdk));
    store = GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    store->state.levelCounter = 3;
    store->state.currentCurrencyAmount = 250;
    data = GameObject::Create("GameData")->AddComponent<GameDataManager>();
    // Level, money and upgrade all start above zero, so that clearing one of them or leaving it
    // alone can be told apart.
    data->sizeUpgradeLevel = 2;
    manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    levels = GameObject::Create("LevelManager")->AddComponent<OpeningLevelManager>();
  }
  // Reads what was written to the preferences, not the live state, so a test can tell a stored
  // change from one made only in memory. A save must exist by then, since the result is
  // dereferenced directly.
  SaveState Stored() { return *SaveManager::ReadStored(engine::Prefs::GetString(SaveManager::kSaveKey)); }

  std::vector<std::string> heard;
  SaveManager* store = nullptr;
  GameDataManager* data = nullptr;
  GameManager* manager = nullptr;
  OpeningLevelManager* levels = nullptr;
};

TEST_F(LevelFlowTest, BeforeTheNextLevelTheLevelIsReportedAndTheMoneyClearedAndStored) {
  Step();
  manager->StartGame();
  manager->BeforeNextLevelActions();
  EXPECT_EQ(heard, (std::vector<std::string>{"completed 3"}));
  EXPECT_EQ(store->state.currentCurrencyAmount, 0);
  EXPECT_EQ(Stored().currentCurrencyAmount, 0);
  EXPECT_EQ(Stored().levelCounter, 3);
  // The upgrade bought with the level's money is reset along with it, while the level counter
  // stays.
  EXPECT_EQ(data->sizeUpgradeLevel, 0);
  EXPECT_EQ(manager->State(), GameState::Pause);
}

TEST_F(LevelFlowTest, ThePlayerReportsTheLevelStartOnItsFirstFrame) {
  GameObject::Create("Shark")->AddComponent<Player>();
  EXPECT_TRUE(heard.empty());
  // Adding the component reports nothing yet. The two frames after the first show that the report
  // is not repeated.
  Step(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"started 3"}));
}

TEST_F(LevelFlowTest, ASecondPlayerDoesNotReportTheLevelStartAgain) {
  GameObject::Create("Shark")->AddComponent<Player>();
  GameObject::Create("Shark2")->AddComponent<Player>();
  Step(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"started 3"}));
}

TEST_F(LevelFlowTest, TheDeveloperKeyCreditsMoneyWithoutStoringIt) {
  // Puts the starting 250 into the store, so the last line can show that the credit never reached
  // it.
  store->Save();
  Step();
  engine().input().SetKey(engine::KeyCode::LeftAlt, true);
  Step(3);
  engine().input().SetKey(engine::KeyCode::LeftAlt, false);
  Step();
  engine().input().SetKey(engine::KeyCode::LeftAlt, true);
  Step();
  // 250 at the start plus 1000 credited over the two presses.
  EXPECT_EQ(store->state.currentCurrencyAmount, 1250);
  EXPECT_EQ(Stored().currentCurrencyAmount, 250);
}

TEST_F(LevelFlowTest, BothEndPanelsPrepareTheStateAndOpenTheSameLevel) {
  const std::vector<std::function<void()>> buttons = {
      [] { GameObject::Create("Success")->AddComponent<EndGameSuccessPanel>()->NextButtonPressed(); },
      [] { GameObject::Create("Fail")->AddComponent<EndGameFailPanel>()->RestartButtonPressed(); },
  };
  for (const auto& press : buttons) {
    // The panel before this one has cleared the money and added to the list, so each pass sets its
    // own starting point.
    store->state.currentCurrencyAmount = 90;
    heard.clear();
    levels->opens = 0;
    press();
    EXPECT_EQ(heard, (std::vector<std::string>{"completed 3"}));
    EXPECT_EQ(Stored().currentCurrencyAmount, 0);
    EXPECT_EQ(levels->opens, 1);
    EXPECT_EQ(Stored().levelCounter, 3) << "the same level, not the next";
  }
}

}  // namespace
