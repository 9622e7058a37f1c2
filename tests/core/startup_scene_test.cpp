#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/event_journal.h"
#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "engine_fixture.h"
#include "input/input_manager.h"
#include "persistence/level_manager.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/serialization/scene_file.h"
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
  for (int32_t level = 1; level < sizeLevels; ++level)
    EXPECT_GT(data.GetPriceOfUpgrade(UpgradeType::SharkSize, level), 0);
  // A first start makes a save; nothing else is worth a line.
  for (const auto& entry : log.entries()) EXPECT_EQ(entry.message, "No save file found, creating a new one!");
}

// The start-up objects wake in file order; which of them is listed first must
// not decide whether the first level opens.
struct RootOrder {
  const char* name;
  bool reversed;
  int rotation;  // the root objects moved this many places to the front
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const RootOrder& c, std::ostream* os) { *os << c.name; }

class StartupSceneOrderTest : public testing_support::EngineTest, public testing::WithParamInterface<RootOrder> {
 protected:
  std::string Reordered() {
    std::ifstream in(engine().AssetPath("scenes/Startup.json"));
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    auto& roots = scene.at("objects");
    if (GetParam().reversed) std::reverse(roots.begin(), roots.end());
    std::rotate(roots.begin(), roots.begin() + GetParam().rotation % static_cast<int>(roots.size()), roots.end());
    return scene.dump();
  }
};

TEST_P(StartupSceneOrderTest, TheFirstLevelOpensWhateverTheOrderOfTheManagers) {
  const std::string scene = Reordered();
  engine::SceneManager::SetBuilder("scenes/Startup.json", [scene](engine::Scene&) {
    const engine::SceneFileResult made = engine::LoadSceneText(scene, "Startup.json");
    EXPECT_TRUE(made.ok) << made.error;
    return made.ok;
  });
  engine::SceneManager::LoadSceneNow(0);
  ASSERT_TRUE(LevelManager::Instance) << "the scene did not load";

  Step();
  EXPECT_EQ(LevelManager::Instance->CurrentLevelID(), 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_TRUE(UIManager::Instance && InputManager::Instance) << "the first level did not open";
  EXPECT_FALSE(log.Contains("there is no LevelManager")) << "the SDK answered before the level manager woke";
}

const RootOrder kRootOrders[] = {
    {"AsShipped", false, 0},    {"Reversed", true, 0},        {"RotatedByOne", false, 1},
    {"RotatedByTwo", false, 2}, {"RotatedByThree", false, 3}, {"RotatedByFour", false, 4},
};

INSTANTIATE_TEST_SUITE_P(Startup, StartupSceneOrderTest, testing::ValuesIn(kRootOrders),
                         [](const testing::TestParamInfo<RootOrder>& info) { return std::string(info.param.name); });

}  // namespace
