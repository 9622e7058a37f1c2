#include <gtest/gtest.h>

#include <algorithm>

#include "app/child_process.h"
#include "engine_fixture.h"

namespace {

using testing_support::ChildResult;
using testing_support::ChildSpec;
using testing_support::RunChild;
using testing_support::SharkgameBinary;

// What a user gets from a tool that did not work out: a status and one line
// that says why, never an abort.
void ExpectOneLine(const ChildResult& r, const std::string& what) {
  EXPECT_GE(r.status, 0) << what << " died of signal " << -r.status << ": " << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": " << r.err;
  EXPECT_EQ(r.err.rfind("sharkgame: ", 0), 0u) << what << ": " << r.err;
}

TEST(ProgramTest, EveryToolWorksWhenTheTemporaryFolderIsMissing) {
  const testing_support::TempDir data;
  const std::string level = testing_support::SourceDir() + "/assets/scenes/Level1.json";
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
    ChildSpec spec;
    spec.argv = {SharkgameBinary()};
    spec.argv.insert(spec.argv.end(), c.args.begin(), c.args.end());
    spec.setEnv = {"TMPDIR=/nonexistent"};
    spec.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ChildResult r = RunChild(spec);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.name << ": " << r.out;
  }
}

TEST(ProgramTest, AFailureFromBelowEndsAsOneLineNotAnAbort) {
  // No home and no usable temporary folder: nowhere to keep the saved data.
  ChildSpec spec;
  spec.argv = {SharkgameBinary(), "save", "show"};
  spec.setEnv = {"TMPDIR=/nonexistent"};
  spec.unsetEnv = {"HOME", "XDG_DATA_HOME"};
  const ChildResult r = RunChild(spec);
  ExpectOneLine(r, "save show");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
