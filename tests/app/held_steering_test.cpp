// Steering as a player feels it, played by the shipped program: a finger put
// down and held still to the right of where it went down keeps the shark
// turning when steering by holding (the game's default), and turns it only
// while it moves when steering by swipes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

// Frames of the script below: the finger goes down, moves right once and is
// then held still until it lifts.
constexpr int kEarly = 100, kLater = 140, kLatest = 180;

// The shark's yaw in a dump, degrees.
float Yaw(const testing_support::RunDumps& dumps, int frame) {
  const nlohmann::json* shark = dumps.Object(frame, "Shark");
  return shark ? (*shark)["transform"]["rotation"][1].get<float>() : NAN;
}

// How far it turned from `a` to `b`, degrees, the short way round.
float Turned(float a, float b) { return std::remainder(b - a, 360.0f); }

TEST(HeldSteeringTest, AFingerHeldToOneSideKeepsTurningOnlyWhenSteeringByHolding) {
  struct Case {
    const char* name;
    const char* choose;  // a script line choosing the steering, or nothing
    bool keepsTurning;
  };
  const Case cases[] = {{"holding, the default", "", true},
                        {"swipes", "29 call Shark SharkMovementController UseSwipeSteering\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing_support::TempDir data;
    const std::string script = data.path() + "/input.txt";
    std::ofstream(script) << c.choose << "30 tap 540 960\n40 down 540 960\n41 move 700 960\n200 up\n";
    testing_support::ChildLaunch run;
    run.argv = {testing_support::SharkgameBinary(),
                "--data-dir",
                data.path(),
                "--scene",
                testing_support::SourceDir() + "/tests/app/hunter_sea.json",
                "--input",
                script,
                "--frames",
                std::to_string(kLatest)};
    for (int f : {kEarly, kLater, kLatest}) {
      run.argv.push_back("--dump-at");
      run.argv.push_back(std::to_string(f));
    }
    const testing_support::ChildResult result = testing_support::RunChild(run);
    ASSERT_EQ(result.status, 0) << result.err;
    const testing_support::RunDumps dumps = testing_support::RunDumps::Parse(result.out);
    const float first = Turned(Yaw(dumps, kEarly), Yaw(dumps, kLater));
    const float second = Turned(Yaw(dumps, kLater), Yaw(dumps, kLatest));
    if (c.keepsTurning) {
      // Right, at a steady rate, two thirds of a second at a time.
      EXPECT_GT(first, 30.0f);
      EXPECT_GT(second, 30.0f);
      EXPECT_NEAR(second, first, 10.0f);
    } else {
      EXPECT_LT(std::fabs(second), 5.0f) << "a still finger turns nothing";
    }
  }
}

}  // namespace
