/*
 * Checks that the first level opens when the publisher SDK reports ready, and not earlier.
 * VantorManager registers a listener, starts the SDK, and on the signal has the LevelManager open
 * the first level, which also ends the first-play state in the save. One SDK here is released by
 * hand to control the timing, while other tests use the headless one, which is ready a frame
 * later.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "persistence/level_manager.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/packages/publisher_sdk.h"
#include "ui/vantor_manager.h"

using engine::GameObject;
using game::LevelManager;
using game::SaveManager;
using game::VantorManager;
using testing_support::EngineTest;

namespace {

// An SDK that becomes ready only when the test says so.
class SlowSdk final : public engine::PublisherSdk {
 public:
  // Belongs to the test and must be set before the manager is created, since both recording
  // methods write through it without a check.
  std::vector<std::string>* calls = nullptr;
  std::vector<std::function<void()>> listeners;
  bool ready = false;
  void AddReadyListener(std::function<void()> l) override {
    calls->push_back("listen");
    listeners.push_back(std::move(l));
  }
  void Initialize() override { calls->push_back("initialize"); }
  bool isReady() const override { return ready; }
  void NotifyLevelStarted(int) override {}
  void NotifyLevelCompleted(int) override {}
  // Sets the flag before calling the listeners, so one that asks isReady() gets true. They run
  // inside this call, which lets tests check the result without a step.
  void BecomeReady() {
    ready = true;
    for (auto& l : listeners) l();
  }
};

class VantorManagerTest : public EngineTest {
 protected:
  LevelManager* MakeStoreAndLevels() {
    GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    GameObject* go = GameObject::Create("LevelManager");
    go->SetActive(false);
    auto* levels = go->AddComponent<LevelManager>();
    // The first ID is 4, so an opened first level cannot be mistaken for the 0 reported before any
    // level is opened.
    levels->levelOrder = {{4, "Reef"}, {5, std::nullopt}};
    go->SetActive(true);
    return levels;
  }
};

TEST_F(VantorManagerTest, TheReadySignalOpensTheFirstLevelAndNothingBefore) {
  std::vector<std::string> calls;
  auto sdk = std::make_unique<SlowSdk>();
  // The raw pointer is taken before ownership moves into PublisherSdk, as the unique_ptr is empty
  // afterwards.
  SlowSdk* slow = sdk.get();
  slow->calls = &calls;
  engine::PublisherSdk::SetImplementation(std::move(sdk));
  LevelManager* levels = MakeStoreAndLevels();

  GameObject::Create("VantorManager")->AddComponent<VantorManager>();
  // The order matters: an SDK that became ready during Initialize would otherwise signal before
  // anyone listened.
  EXPECT_EQ(calls, (std::vector<std::string>{"listen", "initialize"}));
  Step(10);
  EXPECT_EQ(levels->CurrentLevelID(), 0);
  EXPECT_TRUE(SaveManager::Instance->IsFirstPlay());

  slow->BecomeReady();
  EXPECT_EQ(levels->CurrentLevelID(), 4);
  EXPECT_FALSE(SaveManager::Instance->IsFirstPlay());
}

TEST_F(VantorManagerTest, TheHeadlessSdkIsReadyOnTheNextFrame) {
  LevelManager* levels = MakeStoreAndLevels();
  GameObject::Create("VantorManager")->AddComponent<VantorManager>();
  EXPECT_EQ(levels->CurrentLevelID(), 0);
  Step();
  EXPECT_EQ(levels->CurrentLevelID(), 4);
  std::ifstream analytics(_dataDir.path() + "/analytics.jsonl");
  std::string first, second;
  std::getline(analytics, first);
  std::getline(analytics, second);
  // The log holds one record per line, and the start must come before the ready signal.
  EXPECT_NE(first.find("\"initialize\""), std::string::npos) << first;
  EXPECT_NE(second.find("\"ready\""), std::string::npos) << second;
}

TEST_F(VantorManagerTest, AReadySignalAfterTheManagerIsGoneDoesNothing) {
  std::vector<std::string> calls;
  auto sdk = std::make_unique<SlowSdk>();
  SlowSdk* slow = sdk.get();
  slow->calls = &calls;
  engine::PublisherSdk::SetImplementation(std::move(sdk));
  LevelManager* levels = MakeStoreAndLevels();
  GameObject* vantor = GameObject::Create("VantorManager");
  vantor->AddComponent<VantorManager>();
  engine::Object::Destroy(vantor);
  Step();
  // The SDK still holds the listener registered by the destroyed manager, so this call does reach
  // it, and it must leave the level at 0.
  slow->BecomeReady();
  EXPECT_EQ(levels->CurrentLevelID(), 0);
}

TEST_F(VantorManagerTest, WithoutALevelManagerTheSignalIsLogged) {
  GameObject::Create("VantorManager")->AddComponent<VantorManager>();
  Step();
  EXPECT_TRUE(log.Contains("VantorManager: there is no LevelManager to open the level"));
}

}  // namespace
