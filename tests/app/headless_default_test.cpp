// The game run with no arguments on a machine without a display: it plays
// itself from the start-up scene through the first level and says how it went.

#include <gtest/gtest.h>

#include "app/child_process.h"
#include "engine_fixture.h"

namespace {

TEST(HeadlessDefaultTest, PlaysTheFirstLevelOnItsOwnAndPrintsTheReport) {
  const testing_support::TempDir data;
  testing_support::ChildLaunch run;
  run.argv = {testing_support::SharkgameBinary()};
  run.setEnv = {"XDG_DATA_HOME=" + data.path()};
  run.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  const testing_support::ChildResult r = testing_support::RunChild(run);
  ASSERT_EQ(r.status, 0) << r.err;
  // The short report, not a line for every second of a long run.
  EXPECT_NE(r.out.find("state=Play"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("report: 1 level played\nlevel 1: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("t=1s"), std::string::npos) << r.out;
  EXPECT_LT(r.out.size(), 2000u) << r.out;
}

}  // namespace
