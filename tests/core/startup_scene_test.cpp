#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_journal.h"
#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "engine_fixture.h"
#include "input/input_manager.h"
#include "platform/game_object.h"
#include "ui/ui_manager.h"

using namespace game;

namespace {

using Events = std::vector<std::string>;

// The start-up scene as shipped holds the managers; the level it opens at the
// end of the first frame holds the input hub and the start panel.
class StartupSceneTest : public testing_support::EngineTest {};

TEST_F(StartupSceneTest, PausesOnTheFirstFrameAndPlaysFromTheFirstTap) {
  testing_support::EventJournal journal;
  engine::SceneManager::LoadSceneNow(0);
  ASSERT_TRUE(GameManager::Instance && GameDataManager::Instance) << "the scene did not load";

  Step();
  EXPECT_EQ(journal.Take(), (Events{"GameStateChanged(Pause)", "PauseGame", "StopUserInput", "UpdateMoneyAmountText"}));
  ASSERT_TRUE(UIManager::Instance && InputManager::Instance) << "the first level did not open";
  ASSERT_TRUE(UIManager::Instance->tapToStart);
  Step(10);
  EXPECT_TRUE(journal.Take().empty());

  engine().input().SetMouseButton(0, true);
  engine().input().SetTouches({engine::Touch{0, {540, 960}, {0, 0}, engine::TouchPhase::Began}});
  Step();
  EXPECT_EQ(journal.Take(), (Events{"GameStateChanged(Play)", "StartGame", "StartUserInput"}));
  EXPECT_FALSE(UIManager::Instance->tapToStart->gameObject().activeSelf());
  EXPECT_EQ(InputManager::Instance->startPos, engine::Vector3(540, 960, 0));
}

TEST_F(StartupSceneTest, UpgradeTablesComeFromTheirDataFile) {
  engine::SceneManager::LoadSceneNow(0);
  ASSERT_TRUE(GameDataManager::Instance);
  const GameDataManager& data = *GameDataManager::Instance;
  ASSERT_TRUE(data.upgradeDataHolder);
  const int32_t sizeLevels = data.GetMaxLevelOfUpgrade(UpgradeType::SharkSize);
  EXPECT_GT(sizeLevels, 1);
  EXPECT_GT(data.GetMaxLevelOfUpgrade(UpgradeType::SharkSpeed), 1);
  // Every size level that can be bought has its size gain.
  const UpgradeInfo* size = data.upgradeDataHolder->Find(UpgradeType::SharkSize);
  ASSERT_NE(size, nullptr);
  EXPECT_GE(size->levelValues.size() + 1, size->levelCosts.size());
  for (int32_t level = 1; level < sizeLevels; ++level) EXPECT_GT(data.GetPriceOfUpgrade(UpgradeType::SharkSize, level), 0);
  // A first start makes a save; nothing else is worth a line.
  for (const auto& entry : log.entries()) EXPECT_EQ(entry.message, "No save file found, creating a new one!");
}

}  // namespace
