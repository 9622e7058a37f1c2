// The commands that docs/scene_files.md shows run as written from the
// repository root, against the real assets folder, and succeed.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kRoot = std::filesystem::path(SHARKGAME_ASSETS_DIR).parent_path();

// The `./run.sh ...` lines of the page's plain code blocks, without their
// trailing comments.
std::vector<std::string> DocumentedCommands(const std::filesystem::path& page) {
  std::ifstream in(page);
  std::vector<std::string> commands;
  bool inBlock = false, plain = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      plain = !inBlock && line.size() == 3;
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock || !plain || line.rfind("./run.sh ", 0) != 0) continue;
    if (const size_t comment = line.find(" #"); comment != std::string::npos) line.resize(comment);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    commands.push_back(line);
  }
  return commands;
}

struct CommandRun {
  int status = -1;
  std::string output;
};

// Runs `command` through the shell (so that its globs expand) from the
// repository root; ./run.sh ends by running the built sharkgame with the same
// arguments, which is what runs here, without building again.
CommandRun RunFromRoot(const std::string& command) {
  const std::string args = command.substr(std::string("./run.sh").size());
  const std::string script = "cd '" + kRoot.string() + "' && '" + SHARKGAME_BINARY + "'" + args + " 2>&1 >/dev/null";
  CommandRun run;
  FILE* pipe = ::popen(script.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int wait = ::pclose(pipe);
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return run;
}

TEST(DocsCommandsTest, SceneFileCommandsRunAsWrittenOnTheRealAssets) {
  const std::vector<std::string> commands = DocumentedCommands(kRoot / "docs" / "scene_files.md");
  ASSERT_FALSE(commands.empty()) << "docs/scene_files.md shows no ./run.sh command";
  for (const std::string& command : commands) {
    ASSERT_EQ(command.find('\''), std::string::npos) << command;
    const CommandRun run = RunFromRoot(command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
  }
}

}  // namespace
