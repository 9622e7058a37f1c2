/*
 * Formats a float for log lines, spelling NaN and the infinities itself and leaving finite values
 * to std::to_chars.
 */
#include "gameplay/number_text.h"

#include <charconv>
#include <cmath>

namespace game {

std::string NumberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  // to_chars writes no terminating zero, so result.ptr marks the end of the text.
  return std::string(buffer, result.ptr);
}

}  // namespace game
