// No level lets the shark leave the water: driven at a shore and held on
// course there for most of a round, the shark of every shipped level stays
// inside its sea (the level's `Sea` region), whatever it eats on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using testing_support::RunDumps;

struct Drive {
  const char* level;
  const char* heading;
  int dragPixels;  // sideways, from the middle of the screen; left is negative
};

// About 50 degrees to the left or right of the shark's start, or a quarter
// turn to the left, which ends on the shore and then along it.
const Drive kDrives[] = {
    {"Bay", "West", -490},        {"Bay", "East", 490},        {"Bay", "South", -980},        {"Reef", "West", -490},
    {"Reef", "East", 490},        {"Reef", "South", -980},     {"Harbour", "West", -490},     {"Harbour", "East", 490},
    {"Harbour", "South", -980},   {"Beach", "West", -490},     {"Beach", "East", 490},        {"Beach", "South", -980},
    {"Lighthouse", "West", -490}, {"Lighthouse", "East", 490}, {"Lighthouse", "South", -980},
};

void PrintTo(const Drive& d, std::ostream* out) { *out << d.level << d.heading; }

constexpr int kDragStart = 40;
constexpr int kDumpEvery = 300;
constexpr int kLastFrame = 3000;  // fifty seconds, past every shore
constexpr float kReached = 3.0f;  // metres from the edge that count as at the shore

class EveryShore : public ::testing::TestWithParam<Drive> {};

TEST_P(EveryShore, TheSharkDrivenAtItStaysInTheWater) {
  const Drive& drive = GetParam();
  testing_support::TempDir data, work;
  const std::string inputPath = work.path() + "/input.txt";
  {
    std::ofstream input(inputPath);
    input << "30 tap 540 960\n" << kDragStart << " down 540 960\n";
    const int steps = std::abs(drive.dragPixels) / 10;
    for (int i = 1; i <= steps; ++i)
      input << kDragStart + i << " move " << 540 + (drive.dragPixels < 0 ? -10 : 10) * i << " 960\n";
    input << kDragStart + steps + 1 << " up\n";
  }
  testing_support::ChildLaunch launch;
  launch.argv = {testing_support::SharkgameBinary(),
               "--scene",
               testing_support::SourceDir() + "/assets/scenes/" + drive.level + ".json",
               "--seed",
               "1",
               "--data-dir",
               data.path(),
               "--input",
               inputPath,
               "--frames",
               std::to_string(kLastFrame)};
  for (int f = kDumpEvery; f <= kLastFrame; f += kDumpEvery) {
    launch.argv.push_back("--dump-at");
    launch.argv.push_back(std::to_string(f));
  }
  const testing_support::ChildResult played = testing_support::RunChild(launch);
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);
  ASSERT_EQ(run.dumps.size(), static_cast<size_t>(kLastFrame / kDumpEvery));

  const nlohmann::json* sea = run.Object(kDumpEvery, "Sea");
  const nlohmann::json* region = RunDumps::ComponentOf(sea, "NavMeshRegion");
  ASSERT_TRUE(region) << "the level's sea";
  const std::vector<float> middle = RunDumps::World(*sea);
  const std::vector<float> size = (*region)["fields"]["size"].get<std::vector<float>>();
  const float halfX = size[0] / 2, halfZ = size[1] / 2;

  float closest = halfX + halfZ;
  for (const auto& [frame, dump] : run.dumps) {
    const nlohmann::json* shark = run.Object(frame, "Shark");
    ASSERT_TRUE(shark) << frame;
    const std::vector<float> at = RunDumps::World(*shark);
    const float x = at[0] - middle[0], z = at[2] - middle[2];
    EXPECT_LE(std::abs(x), halfX) << "out of the water at x " << at[0] << " after frame " << frame;
    EXPECT_LE(std::abs(z), halfZ) << "out of the water at z " << at[2] << " after frame " << frame;
    EXPECT_NEAR(at[1], 0.0f, 5.0f) << "a leap ends back in the water, after frame " << frame;
    closest = std::min({closest, halfX - std::abs(x), halfZ - std::abs(z)});
  }
  EXPECT_LT(closest, kReached) << "the drive reached the shore";
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryShore, ::testing::ValuesIn(kDrives),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                           return std::string(info.param.level) + info.param.heading;
                         });

}  // namespace
