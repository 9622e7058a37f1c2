// A play recorded in the window (under a virtual display, driven by a script
// as a tester's hand would be) plays again headless to the same event lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "child_process.h"
#include "engine_fixture.h"

namespace {

std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
  return "";
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WindowRecordTest, APlayRecordedInTheWindowPlaysAgainHeadlessToTheSameEvents) {
  const std::string xvfbRun = OnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display for the window";
  testing_support::TempDir dir;
  const std::string bay = testing_support::SourceDir() + "/assets/scenes/Bay.json";
  const std::string script = dir.path() + "/hand.txt";
  // Swipes: the drag turns the shark as the finger moves.
  std::ofstream(script) << "4 call Shark SharkMovementController UseSwipeSteering\n5 tap 540 960\n30 down 540 700\n40 "
                           "move 300 700\n90 move 760 650\n150 up\n"
                           "160 key-down Space\n161 key-up Space\n";
  const std::string recording = dir.path() + "/play.txt";

  testing_support::ChildLaunch window;
  const std::string firstDisplay = std::to_string(100 + (getpid() + 250) % 500);
  window.argv = {xvfbRun,
                 "-a",
                 "-n",
                 firstDisplay,
                 "-s",
                 "-screen 0 1280x1024x24",
                 testing_support::SharkgameBinary(),
                 "--scene",
                 bay,
                 "--input",
                 script,
                 "--frames",
                 "300",
                 "--seed",
                 "4",
                 "--events",
                 "--data-dir",
                 dir.path() + "/window",
                 "--record",
                 recording};
#if defined(__SANITIZE_ADDRESS__)
  // SDL and Mesa keep a few allocations to the end of the process.
  window.setEnv.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  window.setEnv.push_back("ALSOFT_DRIVERS=null");
  const testing_support::ChildResult played = testing_support::RunChild(window);
  if (played.status != 0 && played.err.find("use --headless") != std::string::npos)
    GTEST_SKIP() << "no window under Xvfb here: " << played.err;
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(Read(recording).find("# sharkgame " SHARKGAME_VERSION ": a play recorded in the window"),
            std::string::npos);
  // The drag steered the shark into a meal: the play had something to replay.
  EXPECT_NE(played.out.find("event=CreateFlyingCurrency"), std::string::npos) << played.out;

  engine::Debug::SetConsoleEnabled(false);
  std::ostringstream out, err;
  const int status = app::Main({"--headless", "--scene", bay, "--input", recording, "--frames", "300", "--seed", "4",
                                "--events", "--data-dir", dir.path() + "/replay"},
                               out, err);
  engine::Debug::SetConsoleEnabled(true);
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_EQ(out.str(), played.out);
}

}  // namespace
