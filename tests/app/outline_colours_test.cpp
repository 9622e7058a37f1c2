// What a player reads from the outlines in every shipped level: from the first
// frames and after each size upgrade (bought on developer money), every prey
// is outlined green exactly when a bite of the player's shark would take it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using nlohmann::json;
using testing_support::RunDumps;

const char* const kShippedLevels[] = {"Bay", "Reef", "Harbour", "Beach", "Lighthouse"};

// The spawners fill the sea in the first frame; their prey take their colour
// on a frame of their own, the second, before any outline can show.
constexpr int kFirstFrame = 2;
constexpr int kFirstUpgrade = 50;
constexpr int kUpgradeEvery = 10;
constexpr int kUpgrades = 4;  // size 2 to 5

bool ActiveIn(const RunDumps& run, int frame, const std::string& path) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (!run.Active(frame, path.substr(0, slash))) return false;
  return run.Active(frame, path);
}

float Number(const json* component, const char* part, const char* field) {
  return component ? (*component)[part][field].get<float>() : -1.0f;
}

struct Checked {
  int green = 0;
  int red = 0;
};

// Every active prey's outline colour against the player's bite rule: the
// prey's required points within the shark's eat points, and a shark no
// stronger than the player's.
Checked CheckOutlines(const RunDumps& run, int frame) {
  const float points = Number(run.Component(frame, "Shark", "EvolutionController"), "fields", "_eatPointsGathered");
  EXPECT_GE(points, 0.0f) << "the player's shark after frame " << frame;
  Checked seen;
  run.Walk(frame, [&](const std::string& path, const json& o) {
    const json* checker = RunDumps::ComponentOf(&o, "EatableChecker");
    if (!checker || !ActiveIn(run, frame, path)) return;
    const json& preyRef = (*checker)["state"]["_getEatenController"];
    ASSERT_TRUE(preyRef.is_object()) << path;
    const std::string preyPath = preyRef["ref"].get<std::string>();
    const float required =
        Number(run.Component(frame, preyPath, "GetEatenController"), "fields", "pointsRequiredToEat");
    const json* rival = run.Component(frame, preyPath, "EvolutionController");
    const bool edible = required <= points && (!rival || Number(rival, "fields", "_eatPointsGathered") <= points);
    const bool green = (*checker)["state"]["_currentOutlineColor"] == json::array({0, 1, 0, 1});
    EXPECT_EQ(green, edible) << path << " needs " << required << ", the shark has " << points << " after frame "
                             << frame;
    ++(green ? seen.green : seen.red);
  });
  return seen;
}

class EveryShippedLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryShippedLevel, OutlinesAreGreenExactlyOnWhatTheSharkCanEat) {
  const std::string level = GetParam();
  testing_support::TempDir data, work;
  const std::string inputPath = work.path() + "/input.txt";
  std::vector<int> dumpFrames = {kFirstFrame};
  {
    std::ofstream input(inputPath);
    input << "30 tap 540 960\n";
    for (int f : {40, 42}) input << f << " call Canvas/Game/DevMoney TestButton IncreaseCurrency\n";
    for (int k = 0; k < kUpgrades; ++k) {
      const int f = kFirstUpgrade + k * kUpgradeEvery;
      input << f << " click Canvas/Game/SizeUpgrade\n";
      dumpFrames.push_back(f);
    }
  }
  testing_support::ChildLaunch launch;
  launch.argv = {testing_support::SharkgameBinary(),
                 "--scene",
                 testing_support::SourceDir() + "/assets/scenes/" + level + ".json",
                 "--seed",
                 "1",
                 "--data-dir",
                 data.path(),
                 "--input",
                 inputPath,
                 "--events",
                 "--frames",
                 std::to_string(dumpFrames.back())};
  for (int f : dumpFrames) {
    launch.argv.push_back("--dump-at");
    launch.argv.push_back(std::to_string(f));
  }
  const testing_support::ChildResult played = testing_support::RunChild(launch);
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);
  ASSERT_EQ(run.dumps.size(), dumpFrames.size());

  int sizeUpgrades = 0;
  for (const auto& e : run.events) sizeUpgrades += e.name == "UpgradeDone" && e.payload["upgrade"] == "SharkSize";
  EXPECT_EQ(sizeUpgrades, kUpgrades) << "every upgrade was bought";

  const Checked start = CheckOutlines(run, kFirstFrame);
  EXPECT_GT(start.green, 0) << "the start holds prey the shark can eat";
  for (size_t i = 1; i < dumpFrames.size(); ++i) {
    SCOPED_TRACE("after size upgrade " + std::to_string(i));
    const Checked after = CheckOutlines(run, dumpFrames[i]);
    EXPECT_GT(after.green + after.red, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryShippedLevel, ::testing::ValuesIn(kShippedLevels),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
