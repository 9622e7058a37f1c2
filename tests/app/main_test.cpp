/*
 * Checks how the program ends and what it prints when its surroundings fail it: no temporary
 * folder, an output that cannot be written, a bad picture path, or an exception from deep inside a
 * tool. Three of the tests start the real binary as a child process, since environment, stdout and
 * exit status belong to a process. The last calls app::Main directly, because it has to plant a
 * failing command in the table of commands. Most cases sit in tables whose loop names the case in
 * each message, and failures are expected as status 1 with one line that begins "sharkgame: ".
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "app/app.h"

#include "app/child_process.h"
#include "app/sea_assets.h"
#include "engine_fixture.h"

namespace {

// Lines of `text` that start with `head`.
int CountLines(const std::string& text, const std::string& head) {
  int count = 0;
  std::istringstream lines(text);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // without scanning the rest of the line.
  for (std::string line; std::getline(lines, line);) count += line.rfind(head, 0) == 0 ? 1 : 0;
  return count;
}

using app::Commands;
using testing_support::ChildLaunch;
using testing_support::ChildResult;
using testing_support::RunChild;
using testing_support::SharkgameBinary;

// Each tool runs with TMPDIR naming a folder that does not exist and without a display. A tool
// that needed either would miss its status or its expected text.
TEST(ProgramTest, EveryToolWorksWhenTheTemporaryFolderIsMissing) {
  const testing_support::TempDir data;
  const std::string level = testing_support::SourceDir() + "/assets/scenes/Bay.json";
  struct Case {
    std::string name;
    // These arguments follow the binary's own path, which the loop puts first.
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
    // With both variables gone the result does not depend on whether the tests run on a desktop or
    // on a machine without a screen.
    request.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ChildResult r = RunChild(request);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.name << ": " << r.out;
  }
}

// Output that was lost is a failure: on a full disk or a closed stdout every
// tool that prints ends with 1 and one line saying so, never with 0.
TEST(ProgramTest, AToolWhoseOutputIsLostFails) {
  const testing_support::TempDir data;
  const testing_support::SeaAssets assets;  // small seas: sim plays a short level
  const std::string xml = "<SaveState><levelCounter>3</levelCounter></SaveState>";
  ChildLaunch encode;
  encode.argv = {SharkgameBinary(), "save", "encode"};
  encode.input = xml;
  // The save is encoded by the program itself with a working stdout, so the decode and show cases
  // below get valid input and can fail only at their output.
  const ChildResult encoded = RunChild(encode);
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  // Only the first line goes into the file, without its line break. The stream is a temporary that
  // closes at the end of this statement, so the file is complete before a child reads it.
  std::ofstream(data.path() + "/prefs.json")
      << nlohmann::json({{"save", encoded.out.substr(0, encoded.out.find('\n'))}}).dump();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {"save encode", {"save", "encode"}, xml},
      {"save decode", {"save", "decode"}, encoded.out},
      {"save show", {"save", "show", "--data-dir", data.path()}, ""},
      {"scene dump", {"scene", "dump", testing_support::SourceDir() + "/assets/scenes/Startup.json"}, ""},
      {"--dump-at", {"--headless", "--frames", "1", "--dump-at", "1", "--data-dir", data.path()}, ""},
      {"sim", {"sim", "--levels", "1", "--runs", "1", "--jobs", "1"}, ""},
      {"--help", {"--help"}, ""},
  };
  // Seven cases in two ways make fourteen runs. The same message is expected of a full disk and of
  // a closed stdout.
  for (const bool closed : {false, true}) {
    for (const Case& c : cases) {
      ChildLaunch request;
      request.argv = {SharkgameBinary()};
      request.argv.insert(request.argv.end(), c.args.begin(), c.args.end());
      request.input = c.input;
      request.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
      // On Linux /dev/full accepts being opened but refuses each write as if the disk had no space
      // left, so the failure shows only once the tool writes or flushes.
      request.stdoutPath = "/dev/full";
      request.stdoutClosed = closed;
      const ChildResult r = RunChild(request);
      const std::string where = std::string(c.name) + (closed ? " (stdout closed)" : " (disk full)");
      EXPECT_EQ(r.status, 1) << where << ": " << r.err;
      // Counting exactly one line catches a tool that reports the loss twice, which a search for
      // the text alone would let through.
      EXPECT_EQ(CountLines(r.err, "sharkgame: "), 1) << where << ": " << r.err;
      EXPECT_NE(r.err.find("sharkgame: the output could not be written"), std::string::npos) << where << ": " << r.err;
    }
  }
}

// A picture is never written through a link or onto something that is not a
// file; that is known before the run, which may be long.
TEST(ProgramTest, AScreenshotPathThatIsNotAFileIsRefused) {
  const testing_support::TempDir dir;
  // The link leads to a real file with known content, so a write through it would show in the
  // check at the end.
  std::ofstream(dir.path() + "/kept") << "kept";
  std::filesystem::create_symlink(dir.path() + "/kept", dir.path() + "/link.png");
  // Only the first entry names the pair type. The compiler deduces the list's type from it, and
  // the braces after it follow.
  for (const auto& [path, why] :
       {std::pair<std::string, std::string>{dir.path() + "/link.png", "it is a symbolic link"},
        {"/dev/full", "it is a character device"},
        {dir.path(), "it is a folder"}}) {
    ChildLaunch request;
    request.argv = {SharkgameBinary(), "--screenshot", path, "--frames", "1", "--data-dir", dir.path() + "/data"};
    const ChildResult r = RunChild(request);
    EXPECT_EQ(r.status, 1) << path << ": " << r.err;
    // The whole of stderr is compared, so a further warning or a second line fails the test as
    // well.
    EXPECT_EQ(r.err, "sharkgame: --screenshot: cannot write " + path + ": " + why + "\n");
  }
  std::ifstream kept(dir.path() + "/kept");
  // The refusal must also have left the link's target as it was.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// A failure deep inside a tool, of a kind nobody foresaw, still ends the
// program with one line and a status, never an abort: running out of memory
// and a throw of something that is no exception at all included.
TEST(ProgramTest, AFailureFromBelowEndsAsOneLineNotAnAbort) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* says;
  };
  // The three kinds need different handlers: the first two derive from std::exception, while the
  // thrown int is caught only by a handler for everything.
  const Case cases[] = {
      {"a file system error",
       [] {
         // The library adds paths and the system's error text to this message in its own way, so
         // the test looks only for the part given here.
         throw std::filesystem::filesystem_error("cannot look at the folder", "/nowhere",
                                                 std::make_error_code(std::errc::no_such_file_or_directory));
       },
       "cannot look at the folder"},
      {"out of memory", [] { throw std::bad_alloc(); }, "sharkgame: out of memory"},
      {"not an exception", [] { throw 42; }, "sharkgame: stopped by an unknown failure"},
  };
  for (const Case& c : cases) {
    // The command is registered anew for each case and erased after the call, so no other test
    // sees it. The lambdas hold the case by reference, which works because they are gone before
    // the loop moves on.
    Commands()["fail-below"] = app::Command{"fails inside", [&c](CLI::App& command, app::CommandLine& line) {
                                              line.actions[&command] = [&c](std::ostream&, std::ostream&) -> int {
                                                c.fail();
                                                // Each case throws before this line. It gives the
                                                // lambda its int, and if a failure ever returned
                                                // normally, the status 0 would fail the check below.
                                                return 0;
                                              };
                                            }};
    std::ostringstream out, err;
    const int status = app::Main({"fail-below"}, out, err);
    Commands().erase("fail-below");
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(out.str(), "") << c.name;
    const std::string text = err.str();
    // One line break together with the prefix at position 0 shows that the message is a single
    // line and that nothing was printed ahead of it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.name << ": " << text;
    EXPECT_EQ(text.rfind("sharkgame: ", 0), 0u) << c.name << ": " << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ": " << text;
  }
}

}  // namespace
