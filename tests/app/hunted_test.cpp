// A round lost to a hunter, played by the shipped program as a tester would:
// a small sea with a bigger shark right ahead, a tap, and the shark swims into
// it. The dumps show the player's shark gone into the hunter, the fail panel
// with its restart button, and the button playing the sea again.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using nlohmann::json;

constexpr int kEaten = 300;     // the hunter has taken the shark
constexpr int kPanelUp = 399;   // the fail panel with its button, a moment later
constexpr int kRestart = 400;   // the button pressed
constexpr int kTapAgain = 430;  // the sea played again
constexpr int kPlayingAgain = 460;

class HuntedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data = new testing_support::TempDir();
    const std::string script = data->path() + "/input.txt";
    std::ofstream(script) << "30 tap 540 960\n"
                          << kRestart << " click Canvas/LevelFailed/RestartButton\n"
                          << kTapAgain << " tap 540 960\n";
    testing_support::ChildLaunch run;
    run.argv = {testing_support::SharkgameBinary(),
                "--data-dir",
                data->path(),
                "--scene",
                testing_support::SourceDir() + "/tests/app/hunter_sea.json",
                "--input",
                script,
                "--events",
                "--frames",
                std::to_string(kPlayingAgain)};
    for (int f : {kEaten, kPanelUp, kPlayingAgain}) {
      run.argv.push_back("--dump-at");
      run.argv.push_back(std::to_string(f));
    }
    result = new testing_support::ChildResult(testing_support::RunChild(run));
    dumps = testing_support::RunDumps::Parse(result->out);
  }
  static void TearDownTestSuite() {
    delete result;
    delete data;
    result = nullptr;
    data = nullptr;
    dumps = {};
  }
  static bool Shown(int frame, const std::string& path) {
    const json* o = dumps.Object(frame, path);
    return o && dumps.Active(frame, path);
  }

  static testing_support::TempDir* data;
  static testing_support::ChildResult* result;
  static testing_support::RunDumps dumps;
};

testing_support::TempDir* HuntedTest::data = nullptr;
testing_support::ChildResult* HuntedTest::result = nullptr;
testing_support::RunDumps HuntedTest::dumps;

TEST_F(HuntedTest, TheHunterEatsTheSharkAndTheFailPanelPlaysTheSeaAgain) {
  ASSERT_EQ(result->status, 0) << result->err;
  ASSERT_EQ(dumps.dumps.size(), 3u);

  // Eaten: the player's shark has gone into the hunter, and the report says by whom.
  EXPECT_FALSE(Shown(kEaten, "Shark"));
  EXPECT_NE(result->err.find("result fail, eaten by Hunter"), std::string::npos) << result->err;

  // The fail panel, and its button ready for a finger.
  EXPECT_TRUE(Shown(kPanelUp, "Canvas/LevelFailed"));
  EXPECT_TRUE(Shown(kPanelUp, "Canvas/LevelFailed/RestartButton"));
  EXPECT_EQ(result->err.find("not interactable"), std::string::npos) << result->err;

  // The click opened the sea again: a new shark that swims from the next tap on.
  int starts = 0;
  for (const auto& e : dumps.events) starts += e.name == "StartGame" ? 1 : 0;
  EXPECT_EQ(starts, 2);
  EXPECT_FALSE(Shown(kPlayingAgain, "Canvas/LevelFailed"));
  ASSERT_TRUE(Shown(kPlayingAgain, "Shark"));
  EXPECT_GT(testing_support::RunDumps::World(*dumps.Object(kPlayingAgain, "Shark"))[2], 1.0f);
  EXPECT_TRUE(Shown(kPlayingAgain, "Hunter"));
}

}  // namespace
