// The autopilot: a player made of input only, on a small sea of our own and
// on the demo bay.

#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/app.h"
#include "app/child_process.h"
#include "core/player.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/log.h"

namespace {

using nlohmann::json;

// A sea with fish and a swimmer on spawners, a 60-second timer, size and speed
// upgrade buttons and a next-area button shown from size level 2.
std::string SeaFile() { return testing_support::SourceDir() + "/tests/app/pilot_sea.json"; }

// Parsed afresh on each call, so a test can edit its copy without touching the file or another
// test.
json Sea() {
  std::ifstream in(SeaFile());
  return json::parse(in);
}

// What one run left behind. The status starts at -1, so a result that was never filled in cannot
// pass for success.
struct PilotResult {
  int status = -1;
  std::string out, err;
  std::vector<std::string> log;
};

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  // Saves an edited scene and returns its path. The running number gives each scene a file of its
  // own (sea0.json, sea1.json), so a second Write in the same test does not replace the first.
  std::string Write(const json& scene) {
    const std::string path = _files.path() + "/sea" + std::to_string(_written++) + ".json";
    std::ofstream(path) << scene.dump(1);
    return path;
  }
  // Runs the whole command line inside the test process. Each run gets its own data directory, so
  // what one run saves cannot change how the next one plays; the capture lives for the same span,
  // so the log holds this run's messages.
  PilotResult Play(std::vector<std::string> args) {
    const testing_support::TempDir data;
    args.insert(args.end(), {"--data-dir", data.path()});
    engine::LogCapture capture;
    std::ostringstream out, err;
    PilotResult run;
    run.status = app::Main(args, out, err);
    run.out = out.str();
    run.err = err.str();
    run.log = capture.messages();
    return run;
  }

  // A member rather than a local of Write, because the scene files must still exist when Play
  // opens them later.
  testing_support::TempDir _files;
  int _written = 0;
};

// The pattern's first group as a number, or -1 when nothing matches. The callers ask for at least
// 1 or more, so a report line that is absent fails the check.
int Number(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return -1;
  return std::stoi(m[1]);
}

// Takes the object from the earliest dump that lists it, looking at the dump's top-level objects
// and not at their children.
json DumpedObject(const std::string& out, const std::string& name) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // Dumps share the output with plain report lines; a dump is one line that opens with a brace.
    if (!line.starts_with("{")) continue;
    const json dump = json::parse(line);
    for (const json& o : dump["objects"])
      if (o["name"] == name) return o;
  }
  ADD_FAILURE() << "no " << name << " in the dumps";
  return json::object();
}

TEST_F(AutopilotTest, PlaysALevelFromTheTapThroughUpgradesToTheNextArea) {
  const PilotResult run = Play({"--scene", SeaFile(), "--autopilot", "--seed", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& r = run.out;
  EXPECT_NE(r.find("result success"), std::string::npos) << r;
  EXPECT_GT(Number(r, R"(Fish (\d+))"), 2) << r;
  EXPECT_GE(Number(r, R"(SharkSize (\d+))"), 1) << r;
  EXPECT_GT(Number(r, R"(spent (\d+))"), 0) << r;
  EXPECT_NE(r.find("next-area button: shown after"), std::string::npos) << r;
  // The next-area button took the click; this sea has no level order to go on to.
  bool pressed = false;
  // The handler's complaint in the log is the proof of the click: it can only appear once the
  // button's action has run.
  for (const std::string& line : run.log)
    pressed = pressed || line.find("no LevelManager to open the next level") != std::string::npos;
  EXPECT_TRUE(pressed);
}

TEST_F(AutopilotTest, TheSameSeedPlaysTheSameRun) {
  // The list ends with --seed and no value; each copy adds its own below.
  const std::vector<std::string> args = {"--scene",   SeaFile(), "--autopilot", "--frames", "1500",
                                         "--dump-at", "700",     "--dump-at",   "1500",     "--seed"};
  std::vector<std::string> first = args, second = args;
  first.push_back("11");
  second.push_back("11");
  const PilotResult a = Play(first), b = Play(second);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // Two runs that printed next to nothing would also be equal, so the output must have some
  // length.
  EXPECT_GT(a.out.size(), 1000u);
}

// Without the input hub the shark cannot be steered: the autopilot's only
// way to turn it is the finger's drag.
TEST_F(AutopilotTest, SteersThroughTheInputHubOnly) {
  json noHub = Sea();
  auto& objects = noHub["objects"];
  // After an erase the next object moves into slot i, so i steps back to look at it too. At i = 0
  // the unsigned index wraps round and ++i brings it back to 0.
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]["name"] == "Input") objects.erase(i--);
  struct Case {
    const char* name;
    std::string scene;
    bool turns;
  };
  const Case cases[] = {{"with the hub", SeaFile(), true}, {"without", Write(noHub), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PilotResult run =
        Play({"--scene", c.scene, "--autopilot", "--seed", "3", "--frames", "600", "--dump-at", "600"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json shark = DumpedObject(run.out, "Shark");
    // The rotation must still be exactly zero without the hub; json compares numbers by value, so
    // a dumped 0.0 equals 0.
    EXPECT_EQ(shark["transform"]["rotation"] != json::array({0, 0, 0}), c.turns) << shark["transform"];
  }
}

// A bigger shark straight ahead and nothing to eat: the autopilot turns away
// before it comes near.
TEST_F(AutopilotTest, KeepsAwayFromASharkThatMayEatIt) {
  json sea = Sea();
  std::ifstream rivalFile(testing_support::SourceDir() + "/assets/templates/RivalShark.json");
  json rival = json::parse(rivalFile)["objects"][0];
  rival["active"] = true;
  // 25 units ahead along z and turned to face the player's shark.
  rival["transform"] = {{"position", {0, 0, 25}}, {"rotation", {0, 180, 0}}};
  json kept = json::array();
  for (json& c : rival["components"]) {
    // Without the components that would move it, the rival stays put, so the distance changes by
    // the player's own swimming.
    if (c["type"] == "AIMovement" || c["type"] == "NavMeshAgent" || c["type"] == "PoolObjectController") continue;
    if (c["type"] == "GetEatenController") c["fields"]["pointsRequiredToEat"] = 50;
    if (c["type"] == "EvolutionController") c["fields"]["_eatPointsGathered"] = 50;
    if (c["type"] == "EatingController") c["fields"].erase("bone");
    kept.push_back(c);
  }
  rival["components"] = kept;
  json objects = json::array();
  // The fish and the swimmer come from the spawners, so dropping that object leaves no food to
  // draw the autopilot on.
  for (json& o : sea["objects"])
    if (o["name"] != "Spawners") objects.push_back(o);
  objects.push_back(rival);
  sea["objects"] = objects;
  const std::string file = Write(sea);

  // The options are filled in by hand because RunHeadless, unlike the command line, takes the
  // PilotRun whose hook measures the distance.
  app::Options options;
  options.scene = file;
  options.autopilot = true;
  options.seed = 5;
  options.frames = 900;
  const testing_support::TempDir data;
  options.dataDir = data.path();
  // Starts at infinity, so if either shark is never found the upper bound below fails, although
  // the lower one would pass.
  float closest = std::numeric_limits<float>::infinity();
  app::PilotRun pilot;
  pilot.afterFrame = [&](engine::Engine&) {
    // Both sharks are looked up again after each frame, so no pointer is kept across frames in
    // which an object may go away.
    const auto* player = game::Player::Instance.get();
    engine::GameObject* shark = nullptr;
    engine::SceneManager::ForEachRoot([&](engine::GameObject& go) {
      if (go.name() == "RivalShark") shark = &go;
    });
    if (player && shark)
      closest =
          std::min(closest, engine::math::Distance(player->transform().position(), shark->transform().position()));
  };
  std::ostringstream out, err;
  ASSERT_EQ(app::RunHeadless(options, out, err, &pilot), 0) << err.str();
  EXPECT_GT(closest, 8.0f);
  EXPECT_LT(closest, 25.0f);  // it did swim towards it at first
}

// 3600 frames are a minute of play at 60 frames a second.
TEST_F(AutopilotTest, EatsItsWayThroughTheDemoBay) {
  const PilotResult run = Play({"--scene", testing_support::SourceDir() + "/assets/scenes/Bay.json", "--autopilot",
                                "--seed", "2", "--frames", "3600"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GT(Number(run.out, R"(meals: (\d+))"), 5) << run.out;
}

}  // namespace
