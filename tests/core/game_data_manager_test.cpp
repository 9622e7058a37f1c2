/*
 * Checks the upgrade look-ups of GameDataManager and its life as a single instance across scene
 * loads. Make builds a manager with a small price and gain table; the tests then query it
 * directly, or step frames and read the raised events from an EventJournal. The level being
 * queried is either passed in or set through sizeUpgradeLevel.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/event_journal.h"
#include "core/game_data_manager.h"
#include "engine_fixture.h"
#include "platform/game_object.h"

using namespace game;
using engine::GameObject;
using testing_support::EngineTest;
using testing_support::EventJournal;

namespace {

class GameDataManagerTest : public EngineTest {
 protected:
  // The object stays inactive until the tables are assigned, so the manager becomes active with
  // its data already in place.
  GameDataManager* Make(const char* name = "GameData") {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* m = go->AddComponent<GameDataManager>();
    auto tables = std::make_shared<UpgradeDataHolder>();
    tables->upgradeInfos = {
        {UpgradeType::SharkSpeed, {0, 10, 20, 30}, {}},
        {UpgradeType::SharkSize, {0, 100, 200, 300}, {0.5f, 0.75f, 1.0f}},
        {UpgradeType::SharkSize, {5, 5}, {9.0f}},  // a second row of a type is never read
    };
    m->upgradeDataHolder = tables;
    go->SetActive(true);
    return m;
  }
};

TEST_F(GameDataManagerTest, PricesLevelsAndSizeGainsComeFromTheFirstRow) {
  GameDataManager* m = Make();
  // A button starts at level 1: it pays entries 1, 2, 3 and is maxed at 4.
  EXPECT_EQ(m->GetPriceOfUpgrade(UpgradeType::SharkSize, 1), 100);
  // The level is the index into the prices: {0, 100, 200, 300} gives 200 at level 2. The maximum
  // level, 4, is the number of entries.
  EXPECT_EQ(m->GetPriceOfUpgrade(UpgradeType::SharkSize, 2), 200);
  EXPECT_EQ(m->GetPriceOfUpgrade(UpgradeType::SharkSize, 3), 300);
  EXPECT_EQ(m->GetMaxLevelOfUpgrade(UpgradeType::SharkSize), 4);
  EXPECT_EQ(m->GetPriceOfUpgrade(UpgradeType::SharkSpeed, 2), 20);

  // Gains are indexed one lower than prices: level 1 reads entry 0 (0.5) and level 2 reads entry 1
  // (0.75).
  m->sizeUpgradeLevel = 1;
  EXPECT_FLOAT_EQ(m->GetValueOfSizeUpgrade(), 0.5f);
  m->sizeUpgradeLevel = 2;
  EXPECT_FLOAT_EQ(m->GetValueOfSizeUpgrade(), 0.75f);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(GameDataManagerTest, LookUpsPastTheTablesAreLoggedAndHarmless) {
  GameDataManager* m = Make();
  // A missing price comes back as the largest int32, so a failed look-up cannot pass for a free
  // upgrade.
  constexpr int32_t kUnaffordable = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(m->GetPriceOfUpgrade(UpgradeType::SharkSize, 4), kUnaffordable);
  EXPECT_TRUE(log.Contains("no price for level 4 of upgrade type 1"));
  EXPECT_EQ(m->GetPriceOfUpgrade(UpgradeType::None, 1), kUnaffordable);
  EXPECT_EQ(m->GetMaxLevelOfUpgrade(UpgradeType::None), 0);
  EXPECT_TRUE(log.Contains("no upgrade table for upgrade type 0"));
  m->sizeUpgradeLevel = 0;  // before the first size upgrade
  EXPECT_EQ(m->GetValueOfSizeUpgrade(), 0.0f);
  // Three gains cover levels 1 to 3, so level 4 is the first one past the end.
  m->sizeUpgradeLevel = 4;
  EXPECT_EQ(m->GetValueOfSizeUpgrade(), 0.0f);
  EXPECT_TRUE(log.Contains("no size gain for size upgrade level 4"));
}

TEST_F(GameDataManagerTest, FirstFrameAnnouncesTheMoneyAndTheFirstManagerStays) {
  // Must exist before the first Step, or the announcement would go unheard.
  EventJournal journal;
  GameDataManager* first = Make();
  EXPECT_EQ(GameDataManager::Instance.get(), first);
  first->sizeUpgradeLevel = 3;
  Step();
  EXPECT_EQ(journal.Take(), std::vector<std::string>{"UpdateMoneyAmountText"});
  Step();
  EXPECT_TRUE(journal.Take().empty()) << "only on its first frame";

  engine::SceneManager::SetBuilder("scenes/Startup.json", [](engine::Scene&) { return true; });
  engine::SceneManager::LoadSceneNow(0);
  // A Ref turns false once its object is destroyed; a raw pointer would dangle and could not be
  // tested after the Step.
  engine::Ref<GameObject> second = &Make("GameData2")->gameObject();
  Step();
  EXPECT_FALSE(second);
  EXPECT_TRUE(journal.Take().empty()) << "the duplicate announces nothing";
  ASSERT_EQ(GameDataManager::Instance.get(), first) << "survives the scene load";
  EXPECT_EQ(first->sizeUpgradeLevel, 3);
}

}  // namespace
