#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/app.h"

#include "app/child_process.h"
#include "engine_fixture.h"

namespace {

using testing_support::ChildResult;
using testing_support::ChildLaunch;
using testing_support::RunChild;
using testing_support::SharkgameBinary;
using app::Commands;

TEST(ProgramTest, EveryToolWorksWhenTheTemporaryFolderIsMissing) {
  const testing_support::TempDir data;
  const std::string level = testing_support::SourceDir() + "/assets/scenes/Bay.json";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string inOut;
  };
  // In this order: the play run leaves the saved game that show finds.
  const Case cases[] = {
      {"play", {"--headless", "--frames", "2", "--data-dir", data.path()}, 0, "done: 2 frames"},
      {"scene check", {"scene", "check", level}, 0, "1 file is valid"},
      {"scene dump", {"scene", "dump", level}, 0, "\"objects\""},
      {"save show", {"save", "show", "--data-dir", data.path()}, 0, "<SaveState"},
      {"save reset", {"save", "reset", "--data-dir", data.path()}, 0, "deleted the saved game"},
      {"progression", {"progression", "start", "1,2,3", "next"}, 0, "open 1\nopen 2\n"},
  };
  for (const Case& c : cases) {
    ChildLaunch request;
    request.argv = {SharkgameBinary()};
    request.argv.insert(request.argv.end(), c.args.begin(), c.args.end());
    request.setEnv = {"TMPDIR=/nonexistent"};
    request.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ChildResult r = RunChild(request);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.name << ": " << r.out;
  }
}

// A failure deep inside a tool, of a kind nobody foresaw, still ends the
// program with one line and a status, never an abort.
TEST(ProgramTest, AFailureFromBelowEndsAsOneLineNotAnAbort) {
  Commands()["fail-below"] = app::Command{
      "fails inside", [](CLI::App& command, app::CommandLine& line) {
        line.actions[&command] = [](std::ostream&, std::ostream&) -> int {
          throw std::filesystem::filesystem_error("cannot look at the folder", "/nowhere",
                                                  std::make_error_code(std::errc::no_such_file_or_directory));
        };
      }};
  std::ostringstream out, err;
  const int status = app::Main({"fail-below"}, out, err);
  Commands().erase("fail-below");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.str(), "");
  const std::string text = err.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_EQ(text.rfind("sharkgame: ", 0), 0u) << text;
  EXPECT_NE(text.find("cannot look at the folder"), std::string::npos) << text;
}

}  // namespace
