#pragma once
// The browser toolchain's C++ library (libc++ 14) declares std::to_chars and
// std::from_chars for integers only. This gives the float and double forms:
// to_chars writes the shortest text that reads back to the same value, fixed
// or scientific, whichever is shorter (fixed on a tie), as the standard's own
// does; from_chars reads what the standard's general format reads (no leading
// blank or '+', no hexadecimal). Forced into every file of the page's build;
// the desktop build never sees it.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace std {

namespace page_float_chars {

template <class T>
T ReadBack(const char* text) {
  if constexpr (sizeof(T) == sizeof(float))
    return strtof(text, nullptr);
  else
    return strtod(text, nullptr);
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

template <class T>
from_chars_result Read(const char* first, const char* last, T& value) {
  const string text(first, last);
  const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
  if (text.empty() || *digits == '\0' || *digits == '+' || *digits == ' ' || *digits == '\t' || *digits == '\n' ||
      (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
    return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const T read = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(text.c_str(), &end))
                                            : static_cast<T>(strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  value = read;
  return {ptr, errc()};
}

}  // namespace page_float_chars

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return page_float_chars::Read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return page_float_chars::Read(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  return page_float_chars::Shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return page_float_chars::Shortest(first, last, value);
}

}  // namespace std
