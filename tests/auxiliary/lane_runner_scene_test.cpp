// The kit's lane scene played headless as a designer would try it: a finger
// drags the runner into the left lane and back, it stacks what it runs into,
// the pile fills up, and the pieces it carries pay for the bridge, which then
// appears.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine_fixture.h"
#include "platform/log.h"

namespace {

using nlohmann::json;

constexpr int kPileFull = 250;      // 4.2 s: all five slots taken, z 33
constexpr int kJustUnlocked = 340;  // 5.7 s: the last piece paid a moment ago, z 45
constexpr int kEnd = 480;           // 8 s: past the bridge, z 64

class LaneRunnerSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Debug::SetConsoleEnabled(false);
    const testing_support::TempDir files, data;
    const std::string script = files.path() + "/lanes.txt";
    // Left after the second piece, far enough to meet the left-hand pieces,
    // and back to the middle after the seventh, short of the right-hand one.
    std::ofstream(script) << Drag(102, 800, -50, 10) << Drag(172, 300, 50, 5);
    std::ostringstream out, err;
    engine::LogCapture capture;
    status = app::Main(
        {"--scene", std::string(SHARKGAME_ASSETS_DIR) + "/scenes/kit/LaneRunner.json", "--input", script, "--events",
         "--frames", std::to_string(kEnd), "--dump-at", std::to_string(kPileFull), "--dump-at",
         std::to_string(kJustUnlocked), "--dump-at", std::to_string(kEnd), "--data-dir", data.path(), "--seed", "3"},
        out, err);
    errors = 0;
    for (const auto& entry : capture.entries()) errors += entry.level != engine::LogLevel::Info;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("{")) dumps.push_back(json::parse(line));
    engine::Debug::SetConsoleEnabled(true);
  }

  // A finger down at x in `frame`, moved by `step` pixels in each of the next
  // `moves` frames, then lifted.
  static std::string Drag(int frame, int x, int step, int moves) {
    std::ostringstream lines;
    lines << frame << " down " << x << " 960\n";
    for (int i = 1; i <= moves; ++i) lines << frame + i << " move " << x + step * i << " 960\n";
    lines << frame + moves + 1 << " up\n";
    return lines.str();
  }

  static const json& Dump(int frame) {
    for (const json& d : dumps)
      if (d["frame"] == frame) return d;
    static const json none = json::object();
    ADD_FAILURE() << "no dump of frame " << frame;
    return none;
  }
  // The object at `path` ("Rig/Runner/Stack") in a dump, or null.
  static const json* At(const json& dump, const std::string& path) {
    const json* list = &dump["objects"];
    const json* found = nullptr;
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
      found = nullptr;
      for (const json& o : *list)
        if (o["name"] == name) found = &o;
      if (!found) return nullptr;
      list = &(*found)["children"];
    }
    return found;
  }
  static const json& Component(const json* object, const std::string& type) {
    static const json none = json::object();
    if (!object) return none;
    for (const json& c : (*object)["components"])
      if (c["type"] == type) return c;
    return none;
  }
  static std::vector<std::string> Names(const json* object, bool active) {
    std::vector<std::string> names;
    if (object)
      for (const json& c : (*object)["children"])
        if (c["active"] == active) names.push_back(c["name"]);
    return names;
  }
  static std::string TextOf(const json& dump, const std::string& path) {
    return Component(At(dump, path), "Text")["fields"].value("text", std::string("?"));
  }

  static inline int status = -1;
  static inline int errors = 0;
  static inline std::vector<json> dumps;
};

TEST_F(LaneRunnerSceneTest, PiecesInTheRunnersLanesAreStackedUntilThePileIsFull) {
  ASSERT_EQ(status, 0);
  EXPECT_EQ(errors, 0) << "nothing in the scene is reported";
  const json& full = Dump(kPileFull);
  // Two from the middle lane, both of the left lane, one more from the middle.
  EXPECT_EQ(Names(At(full, "Rig/Runner/Stack"), true),
            (std::vector<std::string>{"Piece1", "Piece2", "Piece6", "Piece7", "Piece4"}));
  EXPECT_EQ(Component(At(full, "Rig/Runner"), "CollectableStacker")["state"]["_totalStackCount"], 5);
  // The sixth piece met the full pile: it stays on the road and the text tells why.
  EXPECT_EQ(TextOf(full, "Canvas/FullText"), "STACK FULL!");
  EXPECT_EQ((*At(full, "Canvas/FullText"))["active"], true);
  EXPECT_NE(At(full, "Pieces/Piece5"), nullptr);
  EXPECT_EQ(TextOf(full, "Canvas/Price"), "30");
  EXPECT_LT(std::abs((*At(full, "Rig/Runner"))["transform"]["worldPosition"][0].get<double>()), 1.0)
      << "back in the middle lane";
}

TEST_F(LaneRunnerSceneTest, ThePileOnItsBackPaysForTheBridgeWhichThenAppears) {
  ASSERT_EQ(status, 0);
  const json& unlocked = Dump(kJustUnlocked);
  // Three pieces of ten paid the price of thirty, newest first.
  EXPECT_EQ(Names(At(unlocked, "Rig/Runner/Stack"), true), (std::vector<std::string>{"Piece1", "Piece2"}));
  EXPECT_EQ(Names(At(unlocked, "Rig/Runner/Stack"), false), (std::vector<std::string>{"Piece6", "Piece7", "Piece4"}));
  EXPECT_EQ(TextOf(unlocked, "Canvas/Price"), "0");
  EXPECT_EQ((*At(unlocked, "PayArea"))["active"], false);
  const json* bridge = At(unlocked, "Bridge");
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ((*bridge)["active"], true);
  EXPECT_GT((*bridge)["transform"]["scale"][0].get<double>(), 1.5) << "it pops in big";

  const json& end = Dump(kEnd);
  EXPECT_EQ((*At(end, "Bridge"))["transform"]["scale"], json::parse("[1, 1, 1]")) << "and settles at its size";
  EXPECT_GT((*At(end, "Rig/Runner"))["transform"]["worldPosition"][2].get<double>(), 60.0);
  EXPECT_EQ(Names(At(end, "Rig/Runner/Stack"), true), (std::vector<std::string>{"Piece1", "Piece2"})) << "change kept";
}

}  // namespace
