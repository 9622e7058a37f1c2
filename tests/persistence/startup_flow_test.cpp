// The shipped scenes: the start-up scene makes or loads the save, waits for the
// publisher SDK and opens the level to play; the next run goes on from there.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "persistence/level_manager.h"
#include "persistence/save_manager.h"
#include "platform/packages/publisher_sdk.h"
#include "platform/scene.h"

using game::LevelManager;
using game::SaveManager;
using testing_support::EngineTest;

namespace {

// Keeps the ready callbacks instead of calling them and never reports ready, so the test itself
// decides when start-up may go on.
class LateSdk final : public engine::PublisherSdk {
 public:
  std::vector<std::function<void()>> listeners;
  void AddReadyListener(std::function<void()> l) override { listeners.push_back(std::move(l)); }
  void Initialize() override {}
  bool isReady() const override { return false; }
  void NotifyLevelStarted(int) override {}
  void NotifyLevelCompleted(int) override {}
};

class StartupFlowTest : public EngineTest {
 protected:
  std::string ActiveScene() { return engine::SceneManager::GetActiveScene().path(); }
  // Reads the whole analytics file as text; a missing file gives an empty string, as the stream
  // iterator is then at its end at once.
  std::string Analytics() {
    std::ifstream in(_dataDir.path() + "/analytics.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(StartupFlowTest, AFirstRunMakesASaveAndOpensTheFirstLevel) {
  engine::SceneManager::LoadSceneNow(0);
  EXPECT_EQ(log.Count("No save file found, creating a new one!"), 1);
  ASSERT_TRUE(LevelManager::Instance);
  EXPECT_EQ(LevelManager::Instance->CurrentLevelID(), 0) << "the SDK answers on the next frame at the earliest";
  Step();
  EXPECT_EQ(LevelManager::Instance->CurrentLevelID(), 1);
  Step();
  EXPECT_EQ(ActiveScene(), "scenes/Bay.json");
  ASSERT_TRUE(SaveManager::Instance);
  EXPECT_FALSE(SaveManager::Instance->IsFirstPlay()) << "the level scene's store reads what start-up stored";
  // Two steps were taken, so the level opens in frame 2 and the event carries that number.
  EXPECT_NE(Analytics().find("\"event\":\"level_started\",\"frame\":2,\"level\":1"), std::string::npos) << Analytics();
}

TEST_F(StartupFlowTest, TheNextRunGoesOnFromTheSavedLevel) {
  engine::SceneManager::LoadSceneNow(0);
  Step();
  // One step after the load the current level is 1, so this moves on to level 2, whose scene is
  // Reef.
  LevelManager::Instance->ChangeToNextLevel(true);
  Step();
  EXPECT_EQ(ActiveScene(), "scenes/Reef.json");

  Restart();
  // The first run logged the missing save, so that entry must go before the second run is checked
  // for it.
  log.Clear();
  engine::SceneManager::LoadSceneNow(0);
  Step();
  EXPECT_EQ(ActiveScene(), "scenes/Reef.json");
  EXPECT_FALSE(log.Contains("No save file found"));
  EXPECT_EQ(SaveManager::Instance->GetLevelCounter(), 2);
}

TEST_F(StartupFlowTest, NoLevelOpensUntilTheSdkIsReady) {
  auto sdk = std::make_unique<LateSdk>();
  // Taken before the move, because the next line gives ownership away.
  LateSdk* late = sdk.get();
  engine::PublisherSdk::SetImplementation(std::move(sdk));
  engine::SceneManager::LoadSceneNow(0);
  Step(30);
  EXPECT_EQ(ActiveScene(), "scenes/Startup.json");
  ASSERT_EQ(late->listeners.size(), 1u);
  // isReady() still answers false here, so the callback alone has to be enough to open the level.
  late->listeners[0]();
  Step();
  EXPECT_EQ(ActiveScene(), "scenes/Bay.json");
}

}  // namespace
