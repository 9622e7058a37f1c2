// The kit scenes played headless as a designer tries them out: a scripted
// stick or drag, and what the dumps show of the character afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/child_process.h"
#include "engine_fixture.h"
#include "platform/log.h"

namespace {

using nlohmann::json;

struct KitRun {
  int status = -1;
  std::string err;
  std::map<int, json> dumps;  // by frame
};

KitRun Play(const std::string& scene, const std::string& script, int frames, const std::vector<int>& dumpAt) {
  const testing_support::TempDir files;
  const std::string scriptFile = files.path() + "/script.txt";
  std::ofstream(scriptFile) << script;
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   testing_support::SourceDir() + "/assets/scenes/kit/" + scene,
                                   "--input",
                                   scriptFile,
                                   "--frames",
                                   std::to_string(frames),
                                   "--data-dir",
                                   files.path(),
                                   "--seed",
                                   "3"};
  for (int f : dumpAt) args.insert(args.end(), {"--dump-at", std::to_string(f)});
  engine::Debug::SetConsoleEnabled(false);
  std::ostringstream out, err;
  KitRun run;
  run.status = app::Main(args, out, err);
  engine::Debug::SetConsoleEnabled(true);
  run.err = err.str();
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{")) {
      json dump = json::parse(line);
      const int frame = dump["frame"].get<int>();
      run.dumps[frame] = std::move(dump);
    }
  return run;
}

// The object at `path` ("A/B") in a dump, or null.
const json* Find(const json& dump, const std::string& path) {
  const json* list = &dump["objects"];
  const json* found = nullptr;
  std::istringstream names(path);
  for (std::string name; std::getline(names, name, '/');) {
    found = nullptr;
    for (const json& o : *list)
      if (o["name"] == name) found = &o;
    if (!found || !found->contains("children")) break;
    list = &(*found)["children"];
  }
  return found;
}

std::vector<float> Vec(const json& o, const char* key) { return o["transform"][key].get<std::vector<float>>(); }
// Yaw in degrees, -180..180.
float Yaw(const json& o) {
  const float y = Vec(o, "rotation")[1];
  return y > 180.0f ? y - 360.0f : y;
}

TEST(KitScenes, FreeWalkerGoesWhereTheStickPointsOntoTheUpgradeArea) {
  // Held away from the stick's widget, so that only the script moves it.
  const KitRun run = Play("FreeWalker.json",
                          "5 down 540 1400\n"
                          "5 joystick 0 1\n"
                          "85 joystick 1 0\n"
                          "85 key-down LeftShift\n"
                          "86 key-up LeftShift\n"
                          "105 up\n",
                          110, {4, 84, 104, 107});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 4u) << run.err;
  auto walker = [&](int frame) { return *Find(run.dumps.at(frame), "Walker"); };

  // Eighty frames up the stick: eight units forward, facing forward, standing
  // on the upgrade area.
  const std::vector<float> start = Vec(walker(4), "worldPosition");
  const std::vector<float> onArea = Vec(walker(84), "worldPosition");
  EXPECT_NEAR(onArea[2] - start[2], 8.0f, 1e-3f);
  EXPECT_NEAR(onArea[0] - start[0], 0.0f, 1e-4f);
  EXPECT_NEAR(onArea[1], 0.0f, 1e-4f);  // on the ground
  EXPECT_NEAR(Yaw(walker(84)), 0.0f, 1e-3f);
  const std::vector<float> area = Vec(*Find(run.dumps.at(84), "UpgradeArea"), "worldPosition");
  EXPECT_LE(std::abs(onArea[0] - area[0]), 2.0f);
  EXPECT_LE(std::abs(onArea[2] - area[2]), 2.0f);

  // Stick to the right with Shift: one slow step, then nineteen five times as long.
  const std::vector<float> right = Vec(walker(104), "worldPosition");
  EXPECT_NEAR(right[0] - onArea[0], 0.1f + 19 * 0.5f, 1e-3f);
  EXPECT_NEAR(right[2], onArea[2], 1e-4f);
  EXPECT_NEAR(Yaw(walker(104)), 90.0f, 1e-3f);

  // Let go: it stands where it was.
  EXPECT_EQ(Vec(walker(107), "worldPosition"), right);
  bool stopped = false;
  const json still = walker(107);
  for (const json& c : still["components"])
    if (c["type"] == "PlayerMovementControllerOmniDirectional") stopped = c["state"]["_isMoving"] == false;
  EXPECT_TRUE(stopped);
}

TEST(KitScenes, TheUpgradeAreaNoticesTheWalkerStandingOnIt) {
  const KitRun run = Play("FreeWalker.json",
                          "5 down 540 1400\n"
                          "5 joystick 0 1\n"
                          "85 up\n",
                          100, {60, 95});
  ASSERT_EQ(run.status, 0) << run.err;
  auto paying = [&](int frame) {
    for (const json& c : (*Find(run.dumps.at(frame), "UpgradeArea"))["components"])
      if (c["type"] == "UpgradeArea") return c["state"]["_inPayUpProcess"].get<bool>();
    return false;
  };
  EXPECT_FALSE(paying(60)) << "walking through pays nothing";
  EXPECT_TRUE(paying(95)) << "standing still on it pays";
}

TEST(KitScenes, RoadFollowerLeansWithTheDragAndComesBack) {
  std::string script = "5 down 540 960\n";
  for (int frame = 6; frame <= 15; ++frame)  // ten pixels a frame to the right
    script += std::to_string(frame) + " move " + std::to_string(540 + 10 * (frame - 5)) + " 960\n";
  script += "80 move 600 960\n81 move 560 960\n82 move 520 960\n83 up\n";
  const KitRun run = Play("RoadFollower.json", script, 110, {15, 44, 75, 82, 110});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 5u) << run.err;
  auto follower = [&](int frame) { return *Find(run.dumps.at(frame), "Track/Follower"); };

  // Dragging right: it slides right and leans that way, never past 1.5 degrees.
  EXPECT_GT(Vec(follower(15), "position")[0], 0.0f);
  EXPECT_GT(Yaw(follower(15)), 0.0f);
  EXPECT_NEAR(Yaw(follower(44)), 1.5f, 1e-3f);
  // The finger rests on the screen: the lean has gone back, the slide stays.
  EXPECT_NEAR(Yaw(follower(75)), 0.0f, 1e-3f);
  EXPECT_EQ(Vec(follower(75), "position"), Vec(follower(44), "position"));
  // A drag to the left leans left; letting go brings it straight.
  EXPECT_LT(Yaw(follower(82)), 0.0f);
  EXPECT_LT(Vec(follower(82), "position")[0], Vec(follower(75), "position")[0]);
  EXPECT_NEAR(Yaw(follower(110)), 0.0f, 1e-3f);
  for (int frame : {15, 44, 75, 82, 110}) EXPECT_LE(std::abs(Vec(follower(frame), "position")[0]), 2.0f);
}

}  // namespace
