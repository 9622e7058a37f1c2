#pragma once
// Runs the built sharkgame (or a shell) as its own process, so that what only
// a whole process shows can be tested: its environment, its exit, an abort.

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace testing_support {

struct ChildResult {
  int status = 0;  // the exit status, or minus the signal that ended it
  std::string out;
  std::string err;
};

struct ChildLaunch {
  std::vector<std::string> argv;      // argv[0] is the program's path
  std::vector<std::string> setEnv;    // NAME=VALUE, over the test's own environment
  std::vector<std::string> unsetEnv;  // NAME
  std::string input;                  // its stdin
  std::string workingDir;             // empty: the test's own
  std::string stdoutPath;             // its stdout goes there (/dev/full) instead of `out`
  bool stdoutClosed = false;          // it starts with stdout closed
  bool ownGroup = false;              // it leads a process group of its own (as a shell job does)
};

ChildResult RunChild(const ChildLaunch& request);

// A child that runs while the test goes on, to be signalled and then waited
// for; one not waited for is killed with its object.
class RunningChild {
 public:
  explicit RunningChild(const ChildLaunch& request);
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  int pid() const { return _pid; }
  ChildResult Wait();

 private:
  TempDir _files;
  int _pid = -1;
  std::string _failure;  // why it could not start
};

// The built sharkgame and the source tree it was built from.
std::string SharkgameBinary();
std::string SourceDir();

}  // namespace testing_support
