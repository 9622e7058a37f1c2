#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/packages/publisher_sdk.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class PublisherSdkTest : public EngineTest {
 protected:
  std::string AnalyticsPath() const { return (std::filesystem::path(_dataDir.path()) / "analytics.jsonl").string(); }
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(AnalyticsPath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(PublisherSdkTest, ReadyAtOnceAndEveryNotificationIsOneJsonLine) {
  PublisherSdk& sdk = PublisherSdk::Get();
  int readyCalls = 0;
  sdk.AddReadyListener([&] { ++readyCalls; });
  EXPECT_EQ(0, readyCalls) << "not ready before it is initialised";
  sdk.Initialize();
  EXPECT_EQ(1, readyCalls);
  sdk.Initialize();
  EXPECT_EQ(1, readyCalls) << "a second initialise does not call the listeners again";
  sdk.AddReadyListener([&] { ++readyCalls; });
  EXPECT_EQ(2, readyCalls) << "a listener added once ready runs at once";

  Step(3);
  sdk.NotifyLevelStarted(3);
  sdk.NotifyLevelCompleted(3);

  const auto lines = Lines();
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("initialize", lines[0]["event"]);
  EXPECT_EQ("ready", lines[1]["event"]);
  EXPECT_EQ("level_started", lines[2]["event"]);
  EXPECT_EQ(3, lines[2]["level"]);
  EXPECT_EQ(3, lines[2]["frame"]);
  EXPECT_EQ("level_completed", lines[3]["event"]);
  EXPECT_EQ(3, lines[3]["level"]);
}

TEST_F(PublisherSdkTest, AnSdkThatIsNotReadyCallsNoListenerUntilItIs) {
  auto sdk = std::make_unique<HeadlessPublisherSdk>("", false);
  HeadlessPublisherSdk& headless = *sdk;
  PublisherSdk::SetImplementation(std::move(sdk));
  int readyCalls = 0;
  PublisherSdk::Get().AddReadyListener([&] { ++readyCalls; });
  PublisherSdk::Get().Initialize();
  Step(10);
  EXPECT_EQ(0, readyCalls);
  EXPECT_FALSE(PublisherSdk::Get().isReady());
  headless.SignalReady();
  EXPECT_EQ(1, readyCalls);
  ASSERT_EQ(2u, Lines().size());
  EXPECT_EQ("ready", Lines()[1]["event"]);
}

TEST_F(PublisherSdkTest, LinesAreAppendedAcrossRuns) {
  PublisherSdk::Get().NotifyLevelCompleted(1);
  Restart();
  PublisherSdk::Get().NotifyLevelCompleted(2);
  const auto lines = Lines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(1, lines[0]["level"]);
  EXPECT_EQ(2, lines[1]["level"]);
}

TEST_F(PublisherSdkTest, UnwritableFileIsLoggedAndTheGameGoesOn) {
  std::filesystem::create_directories(AnalyticsPath());  // a folder where the file should be
  PublisherSdk::Get().NotifyLevelStarted(1);
  EXPECT_TRUE(log.Contains("Publisher SDK: cannot append to"));
}

}  // namespace
