#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "engine_fixture.h"
#include "platform/log.h"

namespace {

struct CliCase {
  std::vector<std::string> args;
  int status;
  std::string inOut;  // expected in stdout
  std::string inErr;  // expected in stderr
};

TEST(AppTest, CommandLine) {
  engine::Debug::SetConsoleEnabled(false);
  const testing_support::TempDir scratch;
  const std::string& dir = scratch.path();
  const std::string level = SHARKGAME_ASSETS_DIR "/scenes/Bay.json";
  const CliCase cases[] = {
      {{"--version"}, 0, "sharkgame " SHARKGAME_VERSION, ""},
      {{"--help"}, 0, "--frames N", ""},
      {{"--help"}, 0, "--key-file FILE", ""},
      {{"--bogus"}, 2, "", "unknown option '--bogus'"},
      {{"bogus"}, 2, "", "unknown argument 'bogus'"},
      {{"--frames"}, 2, "", "--frames needs a value"},
      {{"--frames", "12x"}, 2, "", "--frames needs a whole number"},
      {{"--seed", "-1"}, 2, "", "--seed needs a whole number"},
      // The global options stand before or after the command.
      {{"progression", "start", "1,2", "--seed", "4", "--data-dir", dir}, 0, "open 1\n", ""},
      {{"scene", "check", level, "--frames", "3"}, 0, "1 file is valid", ""},
      {{"save", "reset", "--key-text", "T", "--data-dir", dir}, 0, dir, ""},
      {{"save", "show", "--data-dir", dir, "--tap-at", "2"}, 2, "", "no saved game in " + dir},
      // Each command and sub-command has its own help.
      {{"save", "--help"}, 0, "Usage: sharkgame save [OPTIONS] [SUBCOMMAND]", ""},
      {{"save", "decode", "--help"}, 0, "Usage: sharkgame save decode", ""},
      {{"scene", "dump", "-h"}, 0, "Usage: sharkgame scene dump", ""},
      {{"progression", "start", "1", "--help"}, 0, "--start-level ID", ""},
      // Bad usage names where it stood.
      {{"save", "dump"}, 2, "", "unknown save command 'dump' (decode, encode, show or reset)"},
      {{"save"}, 2, "", "save needs one of decode, encode, show or reset"},
      {{"save", "decode", "--bogus"}, 2, "", "unknown option '--bogus' (see sharkgame save decode --help)"},
      {{"save", "show", "save"}, 2, "", "unknown argument 'save'"},
      {{"scene", "check", level, "--frames"}, 2, "", "--frames needs a value"},
      {{"--tap-at", "5", "6"}, 2, "", "unknown argument '6'"},
      // A picture needs a file and the desktop front end, which this test program leaves out.
      {{"--help"}, 0, "--screenshot FILE", ""},
      {{"--screenshot"}, 2, "", "--screenshot needs a value"},
      {{"--screenshot", ""}, 2, "", "--screenshot needs a file"},
      {{"--screenshot", dir + "/shot.png", "--frames", "1"}, 2, "", "--screenshot needs the desktop front end"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(app::Main(c.args, out, err), c.status) << c.args[0] << " " << c.args.back();
    EXPECT_NE(out.str().find(c.inOut), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(c.inErr), std::string::npos) << err.str();
    if (c.status == 2) {
      const std::string e = err.str();
      EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
  }
  engine::Debug::SetConsoleEnabled(true);
}

TEST(AppTest, HeadlessRunReportsEachSecondAndAFinalLine) {
  engine::Debug::SetConsoleEnabled(false);
  std::ostringstream out, err;
  const std::string dir = ::testing::TempDir() + "sharkgame-app-test";
  EXPECT_EQ(app::Main({"--frames", "120", "--seed", "3", "--data-dir", dir}, out, err), 0) << err.str();
  engine::Debug::SetConsoleEnabled(true);
  const std::string text = out.str();
  EXPECT_NE(text.find("t=1s frame=60"), std::string::npos) << text;
  EXPECT_NE(text.find("t=2s frame=120"), std::string::npos) << text;
  EXPECT_NE(text.find("done: 120 frames"), std::string::npos) << text;
}

}  // namespace

namespace {

// A word from the command line comes back in a message with its control
// characters spelled out: printed raw, it would recolour, retitle or clear
// the user's terminal, or forge a line of its own.
TEST(AppTest, EchoedInputCannotDriveTheTerminal) {
  engine::Debug::SetConsoleEnabled(false);
  const testing_support::TempDir scratch;
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // how the hostile part reads in the message
  };
  const Case cases[] = {
      {{"--\x1b[31mbogus"}, "--\\x1b[31mbogus"},
      {{"bogus\x1b]0;owned\x07"}, "bogus\\x1b]0;owned\\x07"},
      {{"--frames", "1\nsharkgame: fine"}, "1\\x0asharkgame: fine"},
      {{"save",
        "\xc2\x9b"
        "2J"},
       "\\xc2\\x9b2J"},
      {{"scene", "check", scratch.path() + "/\x1b[2J.json"}, "/\\x1b[2J.json"},
      {{"save", "reset", "--data-dir", scratch.path() + "/\x7f\x1b[1m"}, "/\\x7f\\x1b[1m"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    app::Main(c.args, out, err);
    const std::string text = out.str() + err.str();
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    const std::string said = text.substr(0, text.size() - 1);  // the line's own end
    EXPECT_EQ(said.find_first_of("\x1b\x07\x7f\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("\xc2\x9b"), std::string::npos) << said;
  }
  engine::Debug::SetConsoleEnabled(true);
}

}  // namespace

// A scene file alone may be played in a window; what a program reads is played headless.
TEST(AppTest, ASceneFileAloneIsPlayedInAWindowWhenThereIsOne) {
  engine::Debug::SetConsoleEnabled(false);
  const testing_support::TempDir data;
  const app::Runner saved = app::DesktopRunner();
  std::string windowScene;
  app::DesktopRunner() = [&](const app::Options& o, std::ostream&, std::ostream&) -> std::optional<int> {
    windowScene = o.scene;
    return 0;
  };
  const std::string scene = std::string(SHARKGAME_ASSETS_DIR) + "/scenes/kit/LaneRunner.json";
  std::ostringstream out, err;
  EXPECT_EQ(app::Main({"--scene", scene, "--data-dir", data.path()}, out, err), 0);
  EXPECT_EQ(windowScene, scene);
  windowScene.clear();
  EXPECT_EQ(app::Main({"--scene", scene, "--frames", "2", "--dump-at", "1", "--data-dir", data.path()}, out, err), 0);
  EXPECT_EQ(windowScene, "") << "a dump is read by a program";
  app::DesktopRunner() = saved;
  engine::Debug::SetConsoleEnabled(true);
}
