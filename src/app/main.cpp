#include <iostream>

#include "app/app.h"

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::Main(args, std::cout, std::cerr);
  } catch (...) {
    // Only the copy of the arguments can get here (out of memory).
    std::cerr << "sharkgame: out of memory\n";
    return 1;
  }
}
