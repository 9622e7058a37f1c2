#pragma once
// Runs the built sharkgame (or a shell) as its own process, so that what only
// a whole process shows can be tested: its environment, its exit, an abort.

#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
  int status = 0;  // the exit status, or minus the signal that ended it
  std::string out;
  std::string err;
};

struct ChildLaunch {
  std::vector<std::string> argv;         // argv[0] is the program's path
  std::vector<std::string> setEnv;       // NAME=VALUE, over the test's own environment
  std::vector<std::string> unsetEnv;     // NAME
  std::string input;                     // its stdin
  std::string workingDir;                // empty: the test's own
};

ChildResult RunChild(const ChildLaunch& request);

// The built sharkgame and the source tree it was built from.
std::string SharkgameBinary();
std::string SourceDir();

}  // namespace testing_support
