#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "platform/log.h"

namespace {

struct CliCase {
  std::vector<std::string> args;
  int status;
  std::string inOut;  // expected in stdout
  std::string inErr;  // expected in stderr
};

TEST(AppTest, CommandLine) {
  const CliCase cases[] = {
      {{"--version"}, 0, "sharkgame " SHARKGAME_VERSION, ""},
      {{"--help"}, 0, "--frames N", ""},
      {{"--bogus"}, 2, "", "unknown option '--bogus'"},
      {{"bogus"}, 2, "", "unknown argument 'bogus'"},
      {{"--frames"}, 2, "", "--frames needs a value"},
      {{"--frames", "12x"}, 2, "", "--frames needs a whole number"},
      {{"--seed", "-1"}, 2, "", "--seed needs a whole number"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(app::Main(c.args, out, err), c.status) << c.args[0];
    EXPECT_NE(out.str().find(c.inOut), std::string::npos) << out.str();
    EXPECT_NE(err.str().find(c.inErr), std::string::npos) << err.str();
    if (c.status == 2) {
      const std::string e = err.str();
      EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
  }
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
