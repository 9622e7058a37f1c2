// The toolchain's C library declares getrandom() but leaves it out; the
// browser's random source is reached through getentropy(), at most 256 bytes
// a call.
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned /*flags*/) {
  auto* out = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < length;) {
    const size_t part = std::min<size_t>(length - done, 256);
    if (getentropy(out + done, part) != 0) return -1;
    done += part;
  }
  return static_cast<ssize_t>(length);
}
