// The demo bay's rival sharks over a minute of play, run by the shipped
// program as a tester would: the scene, a tap, and what the hierarchy dumps
// show of where the hunters went and what they were after.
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
    run.argv = {testing_support::SharkgameBinary(), "--headless", "--data-dir", data.path(), "--scene",
                assets + "scenes/Bay.json", "--tap-at", std::to_string(kTap), "--frames",
                std::to_string(kAfterAMinute + 1), "--dump-at", std::to_string(kAtStart), "--dump-at",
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
  static void Walk(int frame, const std::function<void(const std::string&, const json&)>& fn) {
    dumps.Walk(frame, fn);
  }
  static const json* Component(const json& o, const std::string& type) {
    return testing_support::RunDumps::ComponentOf(&o, type);
  }
  static std::vector<float> World(const json& o) { return testing_support::RunDumps::World(o); }
  static float Flat(const std::vector<float>& a, const std::vector<float>& b) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
  }

  struct Prey {
    std::string path;
    std::vector<float> at;
    float points;
  };
  // Active prey on the layer the hunters search.
  static std::vector<Prey> PreyAt(int frame) {
    std::vector<Prey> out;
    Walk(frame, [&](const std::string& path, const json& o) {
      const json* prey = Component(o, "GetEatenController");
      if (prey && o.value("active", true) && o.value("layer", "") == "Eatable")
        out.push_back({path, World(o), (*prey)["fields"]["pointsRequiredToEat"].get<float>()});
    });
    return out;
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

TEST_F(RivalSharksTest, AfterAMinuteTheHuntersHaveSwumOverTheSeaToPreyTheyMayEat) {
  ASSERT_EQ(result->status, 0) << result->err;
  ASSERT_EQ(dumps.dumps.size(), 2u);

  // The hunters: computer-controlled sharks of the scene itself (the rival
  // that the den spawns rests there for the player).
  std::map<std::string, std::vector<float>> start;
  Walk(kAtStart, [&](const std::string& path, const json& o) {
    if (Component(o, "AIMovement") && o.value("tag", "") == "Shark" && path.find("(Clone)") == std::string::npos)
      start[path] = World(o);
  });
  ASSERT_GE(start.size(), 2u);

  const std::vector<Prey> preyThen = PreyAt(kAtStart), preyNow = PreyAt(kAfterAMinute);
  int checked = 0;
  Walk(kAfterAMinute, [&](const std::string& path, const json& o) {
    if (!start.count(path)) return;
    SCOPED_TRACE(path);
    ++checked;
    const std::vector<float> at = World(o);
    const float points = (*Component(o, "EvolutionController"))["fields"]["_eatPointsGathered"].get<float>();
    const auto nearest = [&](const std::vector<Prey>& prey, const std::vector<float>& from) {
      float best = 1e9f;
      for (const Prey& p : prey)
        if (p.points <= points) best = std::min(best, Flat(p.at, from));
      return best;
    };
    EXPECT_GT(Flat(at, start[path]), 5.0f) << "it swam";
    EXPECT_TRUE(Walkable(kAfterAMinute, at)) << "over the walkable area";
    EXPECT_LT(nearest(preyNow, at), nearest(preyThen, start[path])) << "closer to prey it may eat";
    EXPECT_LT(nearest(preyNow, at), 3.0f);

    // What it is after: a remembered prey that it may eat, at about where it is heading.
    const json& state = (*Component(o, "AIMovement"))["state"];
    const auto destination = state["_currentDestination"].get<std::vector<float>>();
    bool headingForPrey = false;
    for (const json& remembered : state["_eatableColliders"])
      for (const Prey& p : preyNow)
        if (p.path == remembered["ref"].get<std::string>() && p.points <= points && Flat(p.at, destination) < 3.0f)
          headingForPrey = true;
    EXPECT_TRUE(headingForPrey) << state.dump();
  });
  EXPECT_EQ(checked, static_cast<int>(start.size()));
}

}  // namespace
