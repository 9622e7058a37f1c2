#pragma once
// The browser toolchain's C++ library (libc++ 14) declares std::to_chars for
// integers only. This gives the float and double forms the shortest text that
// reads back to the same value, fixed or scientific, whichever is shorter
// (fixed on a tie), as the standard's own does. Forced into every file of the
// page's build; the desktop build never sees it.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace std {

namespace page_float_chars {

template <class T>
T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float)) return strtof(text, nullptr);
  else return strtod(text, nullptr);
}

template <class T>
to_chars_result Shortest(char* first, char* last, T value) {
  char scientific[40];
  int digits = 1;
  for (; digits < numeric_limits<T>::max_digits10; ++digits) {
    snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (ReadBack<T>(scientific) == value) break;
  }
  snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  const char* text = scientific;
  char fixed[512];
  if (const char* e = strchr(scientific, 'e')) {
    const int exponent = atoi(e + 1);
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
    if (strlen(fixed) <= strlen(scientific)) text = fixed;
  }
  const size_t size = strlen(text);
  if (static_cast<size_t>(last - first) < size) return {last, errc::value_too_large};
  memcpy(first, text, size);
  return {first + size, errc()};
}

}  // namespace page_float_chars

inline to_chars_result to_chars(char* first, char* last, float value) {
  return page_float_chars::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return page_float_chars::Shortest(first, last, value);
}

}  // namespace std
