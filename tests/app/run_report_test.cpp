// The report at the end of a headless run: what the game's events say about
// each level, summed the way a player would count it.

#include "app/run_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/child_process.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "engine_fixture.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"

namespace {

using app::LevelResult;
using engine::GameObject;

class RunReportTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Populate();
  }
  // The save store and the game manager in a fresh engine.
  void Populate() {
    engine::SceneManager::SetBuilder(engine().buildSettings().scenes.front(), [](engine::Scene&) { return true; });
    save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
    manager = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    Step();
  }
  void SetMoney(int32_t money) {
    save->state.currentCurrencyAmount = money;
    game::EventManager::Get<game::UpdateMoneyAmountText>().Execute();
  }
  game::SaveManager* save = nullptr;
  game::GameManager* manager = nullptr;
};

TEST_F(RunReportTest, CountsMealsMoneyAndUpgradesOfThePlayedLevelOnly) {
  app::RunReport report;
  using game::EventManager;
  // Before the first tap nothing counts: the HUD's first money line is not income.
  SetMoney(500);
  EventManager::Get<game::CreateFlyingCurrency>().Execute(7, engine::Vector3(0.0f));
  EventManager::Get<game::StartGame>().Execute();
  EventManager::Get<game::CreateFlyingCurrency>().Execute(40, engine::Vector3(0.0f));
  EventManager::Get<game::CreateFlyingCurrency>().Execute(25, engine::Vector3(0.0f));
  SetMoney(565);  // the two meals credited
  SetMoney(465);  // a size upgrade
  EventManager::Get<game::UpgradeDone>().Execute(game::UpgradeType::SharkSize);
  SetMoney(405);  // a speed upgrade
  EventManager::Get<game::UpgradeDone>().Execute(game::UpgradeType::SharkSpeed);
  EventManager::Get<game::UpgradeDone>().Execute(game::UpgradeType::SharkSize);  // a free one
  report.AfterFrame();

  ASSERT_EQ(report.levels().size(), 1u);
  const app::LevelRecord& level = report.levels().front();
  EXPECT_EQ(level.MealCount(), 2);
  EXPECT_EQ(level.moneyEarned, 65);
  EXPECT_EQ(level.moneySpent, 160);
  EXPECT_EQ(level.upgrades[1], 2);
  EXPECT_EQ(level.upgrades[2], 1);
  EXPECT_EQ(level.result, LevelResult::None);
  std::ostringstream text;
  report.Print(text);
  EXPECT_NE(text.str().find("money: earned 65, spent 160\n  upgrades: SharkSize 2 SharkSpeed 1\n"), std::string::npos)
      << text.str();
}

TEST_F(RunReportTest, TellsHowEachLevelEnded) {
  struct Case {
    const char* name;
    void (*end)(game::GameManager&);
    LevelResult result;
    bool nextArea;
  };
  const Case cases[] = {
      {"time up", [](game::GameManager& m) { m.LevelCompleted(); }, LevelResult::Success, false},
      {"failure state", [](game::GameManager& m) { m.SetState(game::GameState::Failed); }, LevelResult::Fail, false},
      // A shark that eats the player fails the level without the failure event.
      {"eaten", [](game::GameManager& m) { m.LevelFailed(); }, LevelResult::Fail, false},
      {"next area", [](game::GameManager&) { engine::SceneManager::LoadSceneNow(0); }, LevelResult::None, true},
      {"still playing", [](game::GameManager&) {}, LevelResult::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Populate();
    app::RunReport report;
    manager->StartGame();
    Step(30);
    report.AfterFrame();
    c.end(*manager);
    Step();
    report.AfterFrame();
    ASSERT_EQ(report.levels().size(), 1u);
    EXPECT_EQ(report.levels().front().result, c.result);
    EXPECT_EQ(report.levels().front().nextAreaBought, c.nextArea);
    EXPECT_EQ(report.EndedLevels(), c.result != LevelResult::None || c.nextArea ? 1 : 0);
    EXPECT_NEAR(report.levels().front().playTime, 0.5f, 0.05f);
  }
}

// The demo bay with the shipped drag script: the report at the end says what
// the tester would have seen.
TEST(RunReportProgramTest, AScriptedBayRunEndsWithItsReport) {
  const testing_support::TempDir data;
  testing_support::ChildLaunch run;
  const std::string assets = testing_support::SourceDir() + "/assets/";
  run.argv = {testing_support::SharkgameBinary(),
              "--headless",
              "--data-dir",
              data.path(),
              "--scene",
              assets + "scenes/Bay.json",
              "--frames",
              "5400",
              "--tap-at",
              "30",
              "--input",
              assets + "scripts/bay_drag.txt"};
  const testing_support::ChildResult r = testing_support::RunChild(run);
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t at = r.out.find("report: 1 level played\nlevel 1: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string report = r.out.substr(at);
  for (const char* line : {"\n  meals: ", "Fish ", "\n  money: earned ", "\n  upgrades: SharkSize ", "result "})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  EXPECT_EQ(report.find("meals: 0\n"), std::string::npos) << report;
}

}  // namespace
