// --record: a play written down as an input script plays again headless to
// the same events, and the file is only ever written where it is safe to.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "engine_fixture.h"

namespace {

using testing_support::TempDir;

// What one in-process run gave back: the status app::Main returned and the text it wrote to its
// two streams.
struct Outcome {
  int status;
  std::string out, err;
};

// Calls app::Main directly instead of starting a child process. The arguments begin with the first
// option, with no program name before them.
Outcome Play(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = app::Main(args, out, err);
  return {status, out.str(), err.str()};
}

// A file that cannot be opened reads as "", so a missing recording shows up as a failed comparison
// in the caller.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The console switch is process-wide, so each test turns it off and puts it back on for whatever
// runs next.
class PlayRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
  void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
  TempDir _dir;
};

TEST_F(PlayRecorderTest, ARecordedPlayPlaysAgainToTheSameEvents) {
  const std::string bay = std::string(SHARKGAME_ASSETS_DIR) + "/scenes/Bay.json";
  const std::string recording = _dir.path() + "/play.txt";
  const std::string script = _dir.path() + "/steer.txt";
  // A tap, a drag that turns the shark, a click and the keys: every kind of line.
  std::ofstream(script) << "5 tap 540 960\n30 down 540 700\n40 move 300 700\n90 move 700 650\n120 up\n"
                           "130 key-down LeftAlt\n131 key-up LeftAlt\n200 click Canvas/Game/DevMoney\n";
  // The seed and frame count must match the replay below, and each run gets its own data folder so
  // that the second does not start from progress saved by the first.
  const Outcome played = Play({"--headless", "--scene", bay, "--input", script, "--frames", "600", "--seed", "4",
                               "--events", "--data-dir", _dir.path() + "/first", "--record", recording});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string written = Read(recording);
  EXPECT_NE(written.find("# play it again: sharkgame --headless --seed 4 --scene " + bay), std::string::npos)
      << written;
  // The leading newline ties the match to the start of a line: "130 down 540 700" would not pass
  // for frame 30.
  EXPECT_NE(written.find("\n30 down 540 700\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n130 key-down LeftAlt\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\n200 click Canvas/Game/DevMoney\n"), std::string::npos) << written;

  const Outcome again = Play({"--scene", bay, "--input", recording, "--frames", "600", "--seed", "4", "--events",
                              "--data-dir", _dir.path() + "/second"});
  ASSERT_EQ(again.status, 0) << again.err;
  // Two runs that printed no events would also compare equal, so the first must have printed at
  // least one.
  EXPECT_NE(played.out.find("event="), std::string::npos);
  EXPECT_EQ(again.out, played.out);
}

TEST_F(PlayRecorderTest, TheAutopilotsPlayIsRecordedToo) {
  const std::string recording = _dir.path() + "/pilot.txt";
  const Outcome played = Play({"--headless", "--autopilot", "--frames", "900", "--seed", "2", "--events", "--data-dir",
                               _dir.path() + "/first", "--record", recording});
  ASSERT_EQ(played.status, 0) << played.err;
  // No --autopilot here: the moves can come only from the recording.
  const Outcome again = Play({"--headless", "--input", recording, "--frames", "900", "--seed", "2", "--events",
                              "--data-dir", _dir.path() + "/second"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(played.out.find("event=CreateFlyingCurrency"), std::string::npos) << played.out;
  EXPECT_EQ(again.out, played.out);
}

TEST_F(PlayRecorderTest, ARecordingIsNeverWrittenThroughALink) {
  const std::string target = _dir.path() + "/precious.txt";
  std::ofstream(target) << "keep me\n";
  const std::string link = _dir.path() + "/play.txt";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const Outcome r = Play({"--headless", "--frames", "10", "--data-dir", _dir.path() + "/data", "--record", link});
  // The refusal has to fail the run, name the link and leave the file behind it unchanged.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("sharkgame: --record " + link + ": it is a symbolic link"), std::string::npos) << r.err;
  EXPECT_EQ(Read(target), "keep me\n");
}

}  // namespace
