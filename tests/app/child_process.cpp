/*
 * Starts a program with fork and execve, its standard streams tied to files, and reads the output
 * back once it has ended. With files in place of pipes, a child that prints a lot does not block
 * while the test is busy elsewhere. The constructor starts the child, Wait reaps it and gathers
 * the result, and the destructor kills and reaps one that was not waited for. Between them _pid is
 * positive only while there is a child to reap.
 */
#include "app/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine_fixture.h"

extern char** environ;

namespace testing_support {

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The '=' must follow the name at once, so PATH does not match PATHEXT=x.
bool Named(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
}
}  // namespace

RunningChild::RunningChild(const ChildLaunch& request) {
  const std::string in = _files.path() + "/in", out = _files.path() + "/out", err = _files.path() + "/err";
  std::ofstream(in, std::ios::binary) << request.input;
  // With a path of the caller's own, the "out" file is never made and Wait returns an empty `out`.
  const std::string& outTo = request.stdoutPath.empty() ? out : request.stdoutPath;

  // Everything the child needs is made before the fork: after it, only calls
  // that are safe in a forked child.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& name : request.unsetEnv) replaced = replaced || Named(entry, name);
    for (const std::string& set : request.setEnv) replaced = replaced || Named(entry, set.substr(0, set.find('=')));
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), request.setEnv.begin(), request.setEnv.end());
  // These pointers borrow from env and request.argv, so neither may change before the fork.
  std::vector<char*> envp, argv;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  for (const std::string& a : request.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  _pid = ::fork();
  if (_pid == 0) {
    if (request.ownGroup) ::setpgid(0, 0);
    const int fdIn = ::open(in.c_str(), O_RDONLY);
    const int fdOut = ::open(outTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 means the set-up failed and 127 that the program could not be run, as in a shell. _exit
    // leaves the parent's copied buffers and exit handlers alone.
    if (fdIn < 0 || fdOut < 0 || fdErr < 0) ::_exit(126);
    ::dup2(fdIn, 0);
    ::dup2(fdOut, 1);
    ::dup2(fdErr, 2);
    if (request.stdoutClosed) ::close(1);
    if (!request.workingDir.empty() && ::chdir(request.workingDir.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (_pid < 0) _failure = std::string("cannot run ") + request.argv[0] + ": " + std::strerror(errno);
}

RunningChild::~RunningChild() {
  if (_pid <= 0) return;
  ::kill(_pid, SIGKILL);
  int status = 0;
  ::waitpid(_pid, &status, 0);
}

ChildResult RunningChild::Wait() {
  ChildResult result;
  int status = 0;
  if (_pid < 0 || ::waitpid(_pid, &status, 0) != _pid) {
    result.status = 126;
    result.err = _failure.empty() ? std::string("cannot wait: ") + std::strerror(errno) : _failure;
    _pid = -1;
    return result;
  }
  // Cleared once reaped, so the destructor cannot signal a process that has since been given the
  // same number.
  _pid = -1;
  // An exit with 2 gives 2; an end by SIGKILL gives -9.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  result.out = Slurp(_files.path() + "/out");
  result.err = Slurp(_files.path() + "/err");
  return result;
}

ChildResult RunChild(const ChildLaunch& request) { return RunningChild(request).Wait(); }

std::string SharkgameBinary() { return SHARKGAME_BINARY; }

std::string SourceDir() { return std::filesystem::path(SHARKGAME_ASSETS_DIR).parent_path().string(); }

}  // namespace testing_support
