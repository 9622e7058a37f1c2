// The demo bay's leaderboard and gameplay camera over a minute of play, as a
// tester sees them from outside: the shipped program, a tap, a size-up through
// the shark's test operation, and the hierarchy dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using nlohmann::json;

// The order matters: the tap at 30 starts play, the dump at 90 shows the camera before the change,
// and the growth comes at 100.
constexpr int kTap = 30;
constexpr int kBeforeGrowth = 90;
constexpr int kGrowth = 100;
// A minute after the tap, and the second around it: one of these dumps falls
// after the last refresh's half-second slide has ended.
constexpr int kMinuteDumps[] = {3600, 3620, 3640, 3660};

// Both tests read the same child run. It is played once for the suite, since it takes thousands of
// frames and neither test changes the result.
class BayStandingsTest : public ::testing::Test {
 protected:
  // The data directory and the script last only for this function. That is enough, because
  // RunChild returns after the child has ended and everything the tests need is in its output.
  static void SetUpTestSuite() {
    const testing_support::TempDir data;
    const std::string script = data.path() + "/grow.txt";
    // One line, "100 call Shark EvolutionController IncreasePointsTest". The unnamed stream closes
    // at the end of the statement, so the script is complete on disk before the child starts.
    std::ofstream(script) << kGrowth << " call Shark EvolutionController IncreasePointsTest\n";
    testing_support::ChildLaunch child;
    const std::string assets = testing_support::SourceDir() + "/assets/";
    child.argv = {testing_support::SharkgameBinary(),
                  "--headless",
                  "--data-dir",
                  data.path(),
                  "--scene",
                  assets + "scenes/Bay.json",
                  "--tap-at",
                  std::to_string(kTap),
                  "--input",
                  script,
                  "--frames",
                  "3660",
                  "--dump-at",
                  std::to_string(kBeforeGrowth)};
    for (int f : kMinuteDumps) {
      child.argv.push_back("--dump-at");
      child.argv.push_back(std::to_string(f));
    }
    result = new testing_support::ChildResult(testing_support::RunChild(child));
    run = testing_support::RunDumps::Parse(result->out);
  }
  static void TearDownTestSuite() {
    delete result;
    result = nullptr;
    run = {};
  }

  // The object at `path` ("A/B") in the dump after `frame`.
  static const json* Object(int frame, const std::string& path) { return run.Object(frame, path); }
  static const json* Component(const json* o, const std::string& type) {
    return testing_support::RunDumps::ComponentOf(o, type);
  }
  // Empty when the dump has no such camera, so the caller's comparison or size check fails before
  // an element is read.
  static std::vector<float> FollowOffset(int frame) {
    const json* camera = Component(Object(frame, "CameraRig"), "VirtualCamera");
    if (!camera) return {};
    return (*camera)["fields"]["followStage"]["followOffset"].get<std::vector<float>>();
  }

  // Static, because the suite's set-up runs without a test object.
  static testing_support::ChildResult* result;
  static testing_support::RunDumps run;
};

testing_support::ChildResult* BayStandingsTest::result = nullptr;
testing_support::RunDumps BayStandingsTest::run;

TEST_F(BayStandingsTest, TheRowsStandInRankOrderOfTheSharksEatPointsAfterAMinute) {
  ASSERT_EQ(result->status, 0) << result->err;
  // Counts the dumps whose order was really checked; without it, a run in which every dump was
  // skipped would pass.
  int settled = 0;
  for (int frame : kMinuteDumps) {
    SCOPED_TRACE(frame);
    const json* board = Component(Object(frame, "Leaderboard"), "Leaderboard");
    ASSERT_TRUE(board);
    const json& fields = (*board)["fields"];
    const float lastRefresh = (*board)["state"]["_lastTextUpdateTime"].get<float>();
    const float now = run.dumps[frame]["time"].get<float>();
    // The y of each place on the board, the leader's first.
    const auto ys = fields["textYPositions"].get<std::vector<float>>();
    // Each row: the points its shark holds in the dump (the last shown, once the shark has gone) and its y.
    struct Row {
      std::string text;
      float points;
      float y;
    };
    std::vector<Row> rows;
    for (const json& info : fields["leaderboardTextInfos"]) {
      const std::string textPath = info["text"]["ref"].get<std::string>();
      float points = info["pointAmount"].get<float>();
      if (!info["evolutionController"].is_null()) {
        const json* shark =
            Component(Object(frame, info["evolutionController"]["ref"].get<std::string>()), "EvolutionController");
        ASSERT_TRUE(shark) << info.dump();
        points = (*shark)["fields"]["_eatPointsGathered"].get<float>();
      }
      const json* rect = Component(Object(frame, textPath), "RectTransform");
      const json* text = Component(Object(frame, textPath), "Text");
      ASSERT_TRUE(rect && text);
      rows.push_back({(*text)["fields"]["text"].get<std::string>(), points,
                      (*rect)["fields"]["anchoredPosition"][1].get<float>()});
    }
    ASSERT_EQ(rows.size(), 5u) << "the player, the three hunters and the rival at the den";
    EXPECT_EQ(rows[0].text, "25 Points") << "5 points at the start and 20 from the size-up";
    // With a refresh at 60.0 s, the dumps at 60.0 and 60.33 s are passed over and the one at 60.67
    // s is checked.
    if (now < lastRefresh + 0.5f) continue;  // rows still sliding
    ++settled;
    // Sorts row numbers instead of the rows, so that rows[0] stays the player's and each y stays
    // with its own points.
    std::vector<size_t> byPoints(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) byPoints[i] = i;
    // Most points first; on a tie the later row ranks higher. Points of 25, 5, 30, 5, 10 give the
    // row order 2, 0, 4, 3, 1.
    std::stable_sort(byPoints.begin(), byPoints.end(), [&](size_t a, size_t b) {
      return rows[a].points != rows[b].points ? rows[a].points > rows[b].points : a > b;
    });
    // In that example row 2 must stand at ys[0] and row 1 at ys[4].
    for (size_t rank = 0; rank < byPoints.size(); ++rank)
      EXPECT_FLOAT_EQ(rows[byPoints[rank]].y, ys[rank]) << "rank " << rank << " points " << rows[byPoints[rank]].points;
  }
  EXPECT_GE(settled, 1);
}

TEST_F(BayStandingsTest, TheCameraHasMovedBackInProportionOnceTheSharkGrew) {
  ASSERT_EQ(result->status, 0) << result->err;
  const std::vector<float> before = FollowOffset(kBeforeGrowth);
  const std::vector<float> after = FollowOffset(kMinuteDumps[0]);
  // Pins the starting offset, which also makes the divisions below safe from a zero in y or z.
  ASSERT_EQ(before, (std::vector<float>{0, 25, -20}));
  ASSERT_EQ(after.size(), 3u);
  // Farther away means higher in y and more negative in z.
  EXPECT_GT(after[1], before[1]);
  EXPECT_LT(after[2], before[2]);
  // A growth of 1.2, for instance, would give 30 and -24, and both ratios would be 1.2. The x part
  // is 0 and has no ratio to compare.
  EXPECT_NEAR(after[1] / before[1], after[2] / before[2], 1e-4f) << "the whole offset scales";
  // Both streams are searched, so the test does not depend on which one carries the log.
  EXPECT_NE((result->out + result->err).find("Camera offset change started"), std::string::npos);
}

}  // namespace
