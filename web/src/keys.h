/*
 * Turns a browser key code into an engine key: letters and digits by arithmetic, the other keys
 * through a table, and anything else into KeyCode::None. Codes must match exactly, including case.
 */
#pragma once
// The browser's key codes ("KeyA", "Digit1", "ShiftLeft", ...) as the engine's keys.

#include <cstring>
#include <string_view>

#include "platform/input.h"

namespace page {

inline engine::KeyCode KeyFor(std::string_view code) {
  using engine::KeyCode;
  // The length is checked first, so code[3] exists. "KeyC" gives 'C' - 'A' = 2, hence A + 2, which
  // needs the engine's letter keys to be consecutive.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
  // Works likewise from Alpha0: "Digit7" gives Alpha0 + 7.
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
  struct Named {
    const char* code;
    KeyCode key;
  };
  static constexpr Named kNamed[] = {
      {"Space", KeyCode::Space},
      {"Enter", KeyCode::Return},
      {"Escape", KeyCode::Escape},
      {"Tab", KeyCode::Tab},
      {"Backspace", KeyCode::Backspace},
      {"AltLeft", KeyCode::LeftAlt},
      {"AltRight", KeyCode::RightAlt},
      {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl},
      {"ControlRight", KeyCode::RightControl},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
  };
  for (const Named& n : kNamed)
    if (code == n.code) return n.key;
  return KeyCode::None;
}

}  // namespace page
