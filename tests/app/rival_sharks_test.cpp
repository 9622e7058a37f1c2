// The demo bay's rival sharks over a minute of play, run by the shipped
// program as a tester would: the scene, a tap, and what the hierarchy dumps
// show of where the hunters went, what they ate and how they grew.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using nlohmann::json;

constexpr int kTap = 30;
constexpr int kAtStart = kTap + 1;
constexpr int kAfterAMinute = kTap + 60 * 60;

class RivalSharksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const testing_support::TempDir data;
    testing_support::ChildLaunch run;
    const std::string assets = testing_support::SourceDir() + "/assets/";
    run.argv = {testing_support::SharkgameBinary(),
                "--headless",
                "--data-dir",
                data.path(),
                "--scene",
                assets + "scenes/Bay.json",
                "--tap-at",
                std::to_string(kTap),
                "--frames",
                std::to_string(kAfterAMinute + 1),
                "--dump-at",
                std::to_string(kAtStart),
                "--dump-at",
                std::to_string(kAfterAMinute)};
    result = new testing_support::ChildResult(testing_support::RunChild(run));
    dumps = testing_support::RunDumps::Parse(result->out);
  }
  static void TearDownTestSuite() {
    delete result;
    result = nullptr;
    dumps = {};
  }

  // Every object of a dump with its path from the roots.
  static void Walk(int frame, const std::function<void(const std::string&, const json&)>& fn) { dumps.Walk(frame, fn); }
  static const json* Component(const json& o, const std::string& type) {
    return testing_support::RunDumps::ComponentOf(&o, type);
  }
  static std::vector<float> World(const json& o) { return testing_support::RunDumps::World(o); }
  static float Flat(const std::vector<float>& a, const std::vector<float>& b) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
  }

  // Whether a point lies on one of the walkable regions (rectangles, as the bay has them).
  static bool Walkable(int frame, const std::vector<float>& p) {
    bool on = false;
    Walk(frame, [&](const std::string&, const json& o) {
      const json* region = Component(o, "NavMeshRegion");
      if (!region) return;
      const std::vector<float> c = World(o);
      const auto size = (*region)["fields"]["size"].get<std::vector<float>>();
      on = on || (std::abs(p[0] - c[0]) <= size[0] / 2 && std::abs(p[2] - c[2]) <= size[1] / 2);
    });
    return on;
  }

  static testing_support::ChildResult* result;
  static testing_support::RunDumps dumps;
};

testing_support::ChildResult* RivalSharksTest::result = nullptr;
testing_support::RunDumps RivalSharksTest::dumps;

TEST_F(RivalSharksTest, AfterAMinuteTheHuntersHaveSwumOverTheSeaEatenAndGrown) {
  ASSERT_EQ(result->status, 0) << result->err;
  ASSERT_EQ(dumps.dumps.size(), 2u);

  // The hunters: computer-controlled sharks of the scene itself (the rival
  // that the den spawns rests there for the player).
  struct Start {
    std::vector<float> at;
    float points;
    float scale;
  };
  const auto points = [](const json& o) {
    return (*Component(o, "EvolutionController"))["fields"]["_eatPointsGathered"].get<float>();
  };
  const auto scale = [&](const std::string& path, int frame) {
    const json* body = dumps.Object(frame, path + "/Form0");
    return body ? (*body)["transform"]["scale"][0].get<float>() : -1.0f;
  };
  std::map<std::string, Start> start;
  Walk(kAtStart, [&](const std::string& path, const json& o) {
    if (Component(o, "AIMovement") && o.value("tag", "") == "Shark" && path.find("(Clone)") == std::string::npos)
      start[path] = {World(o), points(o), scale(path, kAtStart)};
  });
  ASSERT_GE(start.size(), 2u);

  int checked = 0;
  Walk(kAfterAMinute, [&](const std::string& path, const json& o) {
    if (!start.count(path)) return;
    SCOPED_TRACE(path);
    ++checked;
    const std::vector<float> at = World(o);
    EXPECT_GT(Flat(at, start[path].at), 5.0f) << "it swam";
    EXPECT_TRUE(Walkable(kAfterAMinute, at)) << "over the walkable area";
    // It ate what it went after: more points, a bigger body.
    EXPECT_GT(points(o), start[path].points);
    EXPECT_GT(scale(path, kAfterAMinute), start[path].scale);
  });
  EXPECT_EQ(checked, static_cast<int>(start.size())) << "hunters of a size leave each other be";

  // The leaderboard shows it: some rival's row counts more points than it did.
  const auto rows = [&](int frame) {
    std::map<std::string, std::string> texts;
    Walk(frame, [&](const std::string& path, const json& o) {
      const bool row = path.rfind("Leaderboard/RivalRow", 0) == 0 && path.find('/', 12) == std::string::npos;
      if (row && Component(o, "Text")) texts[path] = (*Component(o, "Text"))["fields"]["text"].get<std::string>();
    });
    return texts;
  };
  const auto before = rows(kAtStart), after = rows(kAfterAMinute);
  ASSERT_FALSE(after.empty());
  bool rose = false;
  for (const auto& [path, text] : after)
    if (before.count(path)) rose |= std::stof(text) > std::stof(before.at(path));  // "N Points"
  EXPECT_TRUE(rose);
}

}  // namespace
