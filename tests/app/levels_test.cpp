// Every level of the build list played by the shipped program from outside,
// as a tester plays it. The level before it is passed on a developer's money;
// then one round is steered by the level's own round script (its drags and
// the upgrade clicks a player makes when the money is there), the timer runs
// out into the success panel, the round is played again, and the next area is
// bought. A second process on the same data folder goes on from there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using testing_support::RunDumps;

struct LevelCase {
  const char* name;
  int id;              // its LevelID and build index
  const char* script;  // under assets/scripts/, frames from the level's start
};

const LevelCase kLevels[] = {
    {"Bay", 1, "bay_round.txt"},
    {"Reef", 2, "reef_round.txt"},
    {"Harbour", 3, "harbour_round.txt"},
    {"Beach", 4, "beach_round.txt"},
    {"Lighthouse", 5, "lighthouse_round.txt"},
};
constexpr int kLastLevel = 5;

void PrintTo(const LevelCase& level, std::ostream* out) { *out << level.name; }

// Each level passed on the way costs this many frames of the run.
constexpr int kFramesPerPassedLevel = 100;

// Frames from the level's start (the round scripts tap before frame 30).
constexpr int kLateInRound = 3500;   // the round's meals and first upgrades are done
constexpr int kTimeUp = 3640;        // the minute is up
constexpr int kSuccessShown = 3700;  // a second later
constexpr int kReplayed = 3790;      // the success button opened the level again
constexpr int kAreaOffered = 3855;   // four size upgrades on developer money
constexpr int kNextArea = 3900;      // the next area is bought

const char* const kDevMoney = "call Canvas/Game/DevMoney TestButton IncreaseCurrency";

// Passes `levels` levels from the first: a tap, developer money, the four size
// upgrades that show the next-area button, and the button.
void PassLevels(int levels, std::ostream& out) {
  for (int i = 0; i < levels; ++i) {
    const int f = 30 + i * kFramesPerPassedLevel;
    out << f << " tap 540 960\n" << f + 10 << ' ' << kDevMoney << '\n' << f + 12 << ' ' << kDevMoney << '\n';
    for (int k = 0; k < 4; ++k) out << f + 20 + 5 * k << " click Canvas/Game/SizeUpgrade\n";
    out << f + 45 << " click Canvas/Game/NextArea\n";
  }
}

// The script's lines moved on by `offset` frames (comments and blank lines dropped).
void Shifted(const std::string& path, int offset, std::ostream& out) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int frame = 0;
    std::string rest;
    words >> frame;
    std::getline(words, rest);
    out << frame + offset << rest << '\n';
  }
}

class EveryLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(EveryLevel, PlaysARoundFromTheBuildListAndOpensTheNext) {
  const LevelCase& level = GetParam();
  const int start = (level.id - 1) * kFramesPerPassedLevel;
  const std::string scriptPath = testing_support::SourceDir() + "/assets/scripts/" + level.script;
  ASSERT_TRUE(std::ifstream(scriptPath)) << scriptPath;

  testing_support::TempDir data, work;
  const std::string inputPath = work.path() + "/input.txt";
  {
    std::ofstream input(inputPath);
    PassLevels(level.id - 1, input);
    Shifted(scriptPath, start, input);
    const int a = start;
    input << a + 3720 << " click Canvas/LevelSuccess/NextButton\n"
          << a + 3800 << " tap 540 960\n"
          << a + 3810 << ' ' << kDevMoney << '\n'
          << a + 3812 << ' ' << kDevMoney << '\n';
    for (int k = 0; k < 4; ++k) input << a + 3820 + 10 * k << " click Canvas/Game/SizeUpgrade\n";
    input << a + 3860 << " click Canvas/Game/NextArea\n";
  }

  testing_support::ChildLaunch first;
  first.argv = {testing_support::SharkgameBinary(),
                "--headless",
                "--seed",
                "1",
                "--data-dir",
                data.path(),
                "--input",
                inputPath,
                "--events",
                "--frames",
                std::to_string(start + kNextArea)};
  for (int f : {kLateInRound, kTimeUp, kSuccessShown, kReplayed, kAreaOffered, kNextArea}) {
    first.argv.push_back("--dump-at");
    first.argv.push_back(std::to_string(start + f));
  }
  const testing_support::ChildResult played = testing_support::RunChild(first);
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);
  ASSERT_EQ(run.dumps.size(), 6u);

  testing_support::ChildLaunch second;
  second.argv = {
      testing_support::SharkgameBinary(), "--headless", "--data-dir", data.path(), "--frames", "60", "--dump-at", "60"};
  const testing_support::ChildResult resumed = testing_support::RunChild(second);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  const RunDumps restart = RunDumps::Parse(resumed.out);

  auto at = [&](int f) { return start + f; };
  auto sizeLevel = [&](int f) {
    const nlohmann::json* u = run.Component(at(f), "Canvas/Game/SizeUpgrade", "Upgrader");
    return u ? (*u)["state"]["_currentLevelNo"].get<int>() : -1;
  };

  // Opened from the build list by the level before it.
  EXPECT_EQ(run.LevelId(at(kLateInRound)), level.id);

  // Meals in the round, paid for, and a size upgrade bought with their money.
  int meals = 0, paid = 0, sizeUpgrades = 0;
  for (const auto& e : run.events) {
    if (e.frame <= at(30) || e.frame > at(kTimeUp)) continue;
    if (e.name == "CreateFlyingCurrency") {
      ++meals;
      paid += e.payload["amount"].get<int>();
    }
    sizeUpgrades += e.name == "UpgradeDone" && e.payload["upgrade"] == "SharkSize";
  }
  EXPECT_GE(meals, 3);
  EXPECT_GT(paid, 0);
  EXPECT_GE(sizeUpgrades, 1);
  EXPECT_EQ(sizeLevel(kLateInRound), 1 + sizeUpgrades);

  // The minute runs out into the success panel.
  EXPECT_EQ(run.TextOf(at(kTimeUp), "Canvas/Game/Timer"), "0:00");
  EXPECT_TRUE(run.Active(at(kTimeUp), "Canvas/Game/TimesUp"));
  EXPECT_FALSE(run.Active(at(kTimeUp), "Canvas/LevelSuccess"));
  EXPECT_TRUE(run.Active(at(kSuccessShown), "Canvas/LevelSuccess"));

  // Its button plays the same level again from nothing.
  EXPECT_EQ(run.LevelId(at(kReplayed)), level.id);
  EXPECT_EQ(run.TextOf(at(kReplayed), "Canvas/Game/MoneyHolder/Amount"), "0");
  EXPECT_EQ(sizeLevel(kReplayed), 1);
  EXPECT_EQ(run.TextOf(at(kReplayed), "Canvas/Game/Timer"), "1:00");

  // Size level 5 offers the next area; buying it opens the next level, where
  // the second process goes on. Past the last level each start draws one of
  // the order at random.
  EXPECT_FALSE(run.Active(at(kReplayed), "Canvas/Game/NextArea"));
  EXPECT_EQ(sizeLevel(kAreaOffered), 5);
  EXPECT_TRUE(run.Active(at(kAreaOffered), "Canvas/Game/NextArea"));
  const int next = run.LevelId(at(kNextArea)), resumedAt = restart.LevelId(60);
  if (level.id < kLastLevel) {
    EXPECT_EQ(next, level.id + 1);
    EXPECT_EQ(resumedAt, next);
  } else {
    for (int id : {next, resumedAt}) {
      EXPECT_GE(id, 1);
      EXPECT_LE(id, kLastLevel);
    }
  }
  EXPECT_EQ(resumed.err.find("No save file found"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
