#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/child_process.h"
#include "engine_fixture.h"

namespace {

using testing_support::ChildLaunch;
using testing_support::ChildResult;

std::string Trim(std::string s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The README's commands that run the game: the lines of its shell blocks and
// the inline code that call ./run.sh, comments dropped. `./run.sh web` builds
// and serves the page instead; the page's browser test plays that.
std::vector<std::string> RunCommands(std::istream& readme) {
  std::vector<std::string> commands;
  bool inFence = false, inShell = false;
  std::string line;
  while (std::getline(readme, line)) {
    if (line.starts_with("```")) {
      inFence = !inFence;
      inShell = inFence && line == "```sh";
      continue;
    }
    if (inFence) {
      const std::string command = Trim(line.substr(0, line.find(" #")));
      if (inShell && command.find("./run.sh") != std::string::npos && !command.starts_with("./run.sh web"))
        commands.push_back(command);
      continue;
    }
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
      const size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string span = line.substr(open + 1, close - open - 1);
      if (span.starts_with("./run.sh") && !span.starts_with("./run.sh web")) commands.push_back(span);
      open = close;
    }
  }
  return commands;
}

// ./run.sh sets up, builds and then only hands its arguments to the built
// program, so the program stands in for it here, on a data folder of its own.
TEST(ReadmeTest, EveryCommandItShowsRunsAsWritten) {
  std::ifstream readme(testing_support::SourceDir() + "/README.md");
  ASSERT_TRUE(readme) << "no README.md in " << testing_support::SourceDir();
  const std::vector<std::string> commands = RunCommands(readme);
  ASSERT_FALSE(commands.empty());

  const testing_support::TempDir data;
  const std::string program = "'" + testing_support::SharkgameBinary() + "' --data-dir '" + data.path() + "'";
  for (const std::string& command : commands) {
    std::string line = command;
    for (size_t at = line.find("./run.sh"); at != std::string::npos; at = line.find("./run.sh", at + program.size()))
      line.replace(at, std::string("./run.sh").size(), program);
    ChildLaunch request;
    request.argv = {"/bin/sh", "-c", line};
    request.workingDir = testing_support::SourceDir();
    request.setEnv = {"XDG_DATA_HOME=" + data.path()};
    request.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ChildResult r = testing_support::RunChild(request);
    EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
  }
}

}  // namespace
