// Layer pairs that pass through each other, set once for the whole game in
// build.json: the player's solid body is stopped by walls but not by prey.

#include <gtest/gtest.h>

#include <fstream>

#include "engine_fixture.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"

using namespace engine;

namespace {

// One build.json text and the outcome expected from loading it.
struct BuildCase {
  const char* name;
  const char* json;
  // Holds only what follows the file's path in the message.
  const char* error;  // empty: loads
};

TEST(BuildCollisionsTest, PairsAreReadByLayerNameAndBadOnesRefused) {
  testing_support::TempDir dir;
  // The part after the path points into the JSON: /ignoredCollisions/0/1 is the second name of the
  // first pair. In the good case the names resolve through "layers" to the numbers 8 and 10.
  const BuildCase cases[] = {
      {"good", R"({"layers": {"8": "Player", "10": "Eatable"}, "ignoredCollisions": [["Player", "Eatable"]]})", ""},
      {"unknown", R"({"layers": {"8": "Player"}, "ignoredCollisions": [["Player", "Ghost"]]})",
       ": /ignoredCollisions/0/1: no layer named \"Ghost\""},
      {"not a pair", R"({"layers": {"8": "Player"}, "ignoredCollisions": [["Player"]]})",
       ": /ignoredCollisions/0: must be a pair of layer names"},
      {"not a list", R"({"ignoredCollisions": {"Player": "Eatable"}})",
       ": /ignoredCollisions: must be a list of [layer, layer] pairs"},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "/build.json";
    // Opening truncates the previous case's text, and the temporary closes at once, so Load sees
    // exactly this case.
    std::ofstream(path) << c.json;
    BuildSettings settings;
    std::string error;
    const bool loaded = BuildSettings::Load(path, settings, error);
    EXPECT_EQ(loaded, std::string(c.error).empty());
    if (loaded) {
      ASSERT_EQ(settings.ignoredCollisions.size(), 1u);
      // The numbers come out in the order in which the pair was written.
      EXPECT_EQ(settings.ignoredCollisions[0][0], 8);
      EXPECT_EQ(settings.ignoredCollisions[0][1], 10);
    } else {
      EXPECT_EQ(error, path + c.error);
    }
  }
}

// A suite of its own, because GoogleTest does not let TEST and TEST_F share one suite name.
class GameBuildCollisionsTest : public testing_support::EngineTest {};

TEST_F(GameBuildCollisionsTest, TheSharksBodyPassesThroughPreyButNotWalls) {
  const int body = LayerMask::NameToLayer("PlayerBody");
  // Stops here if the layer is unknown, since a negative index would make the questions below
  // meaningless.
  ASSERT_GE(body, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(body, LayerMask::NameToLayer("Eatable")));
  // The body comes second here and first above, so the rule is asked with the arguments both ways
  // round.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("AI"), body));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(body, LayerMask::NameToLayer("Walls")));
  // The shark uses two layers: PlayerBody ignores Eatable, while Player must not, or eating would
  // never be triggered.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Player"), LayerMask::NameToLayer("Eatable")))
      << "the mouth's trigger still meets prey";
}

}  // namespace
