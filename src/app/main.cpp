#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/app.h"

namespace {
// A standard stream that was closed is held by a descriptor that refuses to
// be written, so that writes to it fail (and are reported) instead of landing
// in the first file the game opens, which would get its number.
void HoldClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}
}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  int status = 1;
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    status = app::Main(args, std::cout, std::cerr);
  } catch (...) {
    // Only the copy of the arguments can get here (out of memory).
    std::cerr << "sharkgame: out of memory\n";
    return 1;
  }
  // What the streams still hold goes out now, and a failure then is one too.
  if (std::fflush(stdout) != 0 && status == 0) {
    std::cerr << "sharkgame: the output could not be written\n";
    status = 1;
  }
  return status;
}
