// Whole headless runs driven from outside: a scene file and a script written
// here, read back from what the run prints.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/app.h"
#include "engine_fixture.h"
#include "platform/log.h"

namespace {

using nlohmann::json;

// A shark that swims only while the pointer is held, a button that starts the
// game and one that would end it but takes no clicks.
const char* const kScene = R"({ "objects": [
  { "name": "Game", "components": [ { "type": "GameManager" } ] },
  { "name": "Shark",
    "components": [ { "type": "MoveForward", "fields": { "moveSpeed": 6, "moveOnlyWhilePressed": true } } ],
    "children": [ { "name": "Fin", "transform": { "position": [0, 1, 0] } } ] },
  { "name": "Canvas", "children": [
    { "name": "Play", "components": [ { "type": "Button", "fields": {
        "onClick": [ { "object": "Game", "component": "GameManager", "operation": "StartGame" } ] } } ] },
    { "name": "Locked", "components": [ { "type": "Button", "fields": { "interactable": false,
        "onClick": [ { "object": "Game", "component": "GameManager", "operation": "LevelCompleted" } ] } } ] } ] } ] })";

const char* const kScript = R"(# the locked button first: nothing may come of it
2 click Canvas/Locked
3 click Canvas/Play
4 down 100 200     # held for ten frames
14 up
16 call Shark MoveForward Boost
17 call Nowhere MoveForward Boost
17 call Canvas MoveForward Boost
17 call Shark MoveForward Fly
18 key-down LeftAlt   # the developer money
19 key-up LeftAlt
)";

struct RunResult {
  int status = -1;
  std::string out, err;
  std::vector<std::string> log;
};

class ScriptedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetConsoleEnabled(false);
    Write("scene.json", kScene);
    Write("script.txt", kScript);
  }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = _files.path() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  std::string File(const std::string& name) const { return _files.path() + "/" + name; }

  RunResult Play(std::vector<std::string> args) {
    const testing_support::TempDir data;
    args.insert(args.end(), {"--data-dir", data.path(), "--seed", "7"});
    engine::LogCapture capture;
    RunResult run;
    std::ostringstream out, err;
    run.status = app::Main(args, out, err);
    run.out = out.str();
    run.err = err.str();
    run.log = capture.messages();
    return run;
  }
  RunResult PlayScript(const std::string& script = "script.txt") {
    return Play({"--scene", File("scene.json"), "--input", File(script), "--frames", "20", "--events", "--dump-at",
                 "15", "--dump-at", "16"});
  }

  testing_support::TempDir _files;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The dump line of `frame`, parsed.
json DumpOf(const std::string& out, int frame) {
  for (const std::string& line : Lines(out))
    if (line.starts_with("{")) {
      json j = json::parse(line);
      if (j["frame"] == frame) return j;
    }
  ADD_FAILURE() << "no dump of frame " << frame << " in\n" << out;
  return json::object();
}

const json* Named(const json& objects, const std::string& name) {
  for (const json& o : objects)
    if (o["name"] == name) return &o;
  return nullptr;
}

const json* ComponentOf(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

bool Logged(const RunResult& run, const std::string& text) {
  for (const std::string& m : run.log)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(ScriptedRunTest, ClicksCallsPointerAndKeysDriveTheLevel) {
  const RunResult run = PlayScript();
  ASSERT_EQ(run.status, 0) << run.err;

  // The locked button did nothing but say so; the open one started the game.
  EXPECT_TRUE(Logged(run, "frame 2: click Canvas/Locked: the button is not interactable"));
  EXPECT_EQ(run.out.find("event=EndingStarted"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("frame=3 time=0.033 event=GameStateChanged payload={\"state\":\"Play\"}\n"
                         "frame=3 time=0.033 event=StartGame payload={}\n"),
            std::string::npos)
      << run.out;
  // LeftAlt, held from frame 18, credits the developer money in that frame.
  EXPECT_NE(run.out.find("frame=18 time=0.300 event=UpdateMoneyAmountText payload={}\n"), std::string::npos) << run.out;
  // What is not there costs one line each and the run goes on.
  for (const char* line : {"frame 17: call Nowhere MoveForward Boost: no object at that path",
                           "frame 17: call Canvas MoveForward Boost: the object has no MoveForward",
                           "frame 17: call Shark MoveForward Fly: MoveForward has no operation Fly"})
    EXPECT_TRUE(Logged(run, line)) << line;

  const json before = DumpOf(run.out, 15), after = DumpOf(run.out, 16);
  EXPECT_EQ(before["time"], 0.25);
  const json* shark = Named(after["objects"], "Shark");
  ASSERT_NE(shark, nullptr) << after.dump();
  // Ten frames held (4 to 13) at 6 units per second, then released.
  const json& world = (*shark)["transform"]["worldPosition"];
  EXPECT_NEAR(world[2].get<double>(), 1.0, 1e-4);
  EXPECT_EQ(world, (*Named(before["objects"], "Shark"))["transform"]["worldPosition"]);
  const json& fin = (*shark)["children"][0]["transform"];
  EXPECT_EQ(fin["position"], json::parse("[0, 1, 0]"));
  EXPECT_NEAR(fin["worldPosition"][1].get<double>(), 1.0, 1e-6);
  EXPECT_NEAR(fin["worldPosition"][2].get<double>(), 1.0, 1e-4);

  // The call of frame 16 started a boost, which shows in the private state only.
  const json* moveBefore = ComponentOf(*Named(before["objects"], "Shark"), "MoveForward");
  const json* moveAfter = ComponentOf(*shark, "MoveForward");
  ASSERT_TRUE(moveBefore && moveAfter);
  EXPECT_EQ((*moveBefore)["state"]["_boostDurationLeft"], 0);
  EXPECT_GT((*moveAfter)["state"]["_boostDurationLeft"].get<double>(), 0.9);
  EXPECT_EQ((*moveAfter)["state"]["initialSpeed"], 6);
  EXPECT_FALSE((*moveAfter)["fields"].contains("_boostDurationLeft"));

  // Only lines for programs are on stdout; the report went to stderr.
  for (const std::string& line : Lines(run.out))
    EXPECT_TRUE(line.starts_with("frame=") || line.starts_with("{\"frame\":")) << line;
  EXPECT_NE(run.err.find("done: 20 frames"), std::string::npos) << run.err;
}

TEST_F(ScriptedRunTest, TheSameArgumentsPrintTheSameBytes) {
  const RunResult first = PlayScript(), second = PlayScript();
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_FALSE(first.out.empty());
  EXPECT_EQ(first.out, second.out);
}

// --tap-at N is the script line "N tap" at the middle of the screen: down in
// its frame, up in the next, so that the shark swims exactly one frame.
TEST_F(ScriptedRunTest, ATapIsDownInItsFrameAndUpInTheNext) {
  Write("tap.txt", "3 click Canvas/Play\n5 tap 540 960\n");
  const RunResult scripted = PlayScript("tap.txt");
  Write("start.txt", "3 click Canvas/Play\n");
  const RunResult shortForm = Play({"--scene", File("scene.json"), "--input", File("start.txt"), "--tap-at", "5",
                                    "--frames", "20", "--events", "--dump-at", "15", "--dump-at", "16"});
  ASSERT_EQ(scripted.status, 0) << scripted.err;
  EXPECT_EQ(scripted.out, shortForm.out);
  const json dump = DumpOf(scripted.out, 16);
  const json* shark = Named(dump["objects"], "Shark");
  ASSERT_NE(shark, nullptr);
  EXPECT_NEAR((*shark)["transform"]["worldPosition"][2].get<double>(), 0.1, 1e-5);
}

struct Refused {
  const char* name;
  std::vector<std::string> args;  // FILE stands for the file the case writes
  const char* content;
  int status;
  std::string message;  // the one line on stderr, FILE again for the path
};

TEST_F(ScriptedRunTest, BadFilesAndFramesAreRefusedBeforeTheRun) {
  const Refused cases[] = {
      {"script line", {"--input", "FILE"}, "1 up\n2 hop\n", 2, "sharkgame: FILE:2: unknown action 'hop'"},
      {"no script", {"--input", "FILE-missing"}, "", 2, "sharkgame: --input FILE-missing: "},
      {"dump past the end",
       {"--frames", "10", "--dump-at", "11"},
       "",
       2,
       "sharkgame: --dump-at 11 is after the run's last frame (10)"},
      {"scene", {"--scene", "FILE"}, R"({"objects": [{"name": 3}]})", 1, "FILE: /objects/0/name: "},
      {"no scene", {"--scene", "FILE-missing"}, "", 1, "FILE-missing: "},
      // Private state is printed, never read: a file cannot set it.
      {"scene with state",
       {"--scene", "FILE"},
       R"({"objects": [{"name": "A", "components": [{"type": "MoveForward", "state": {"_boostDurationLeft": 9}}]}]})",
       1,
       "FILE: /objects/0/components/0/state: unknown field 'state'"},
  };
  for (const Refused& c : cases) {
    const std::string file = Write("refused.txt", c.content);
    std::vector<std::string> args;
    for (std::string a : c.args) args.push_back(a.starts_with("FILE") ? file + a.substr(4) : a);
    const RunResult run = Play(args);
    std::string message = c.message;
    if (const size_t at = message.find("FILE"); at != std::string::npos) message.replace(at, 4, file);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_TRUE(run.err.starts_with(message)) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
}

}  // namespace
