// The engine's names of its keys, as input scripts write them.

#include <array>

#include "app/input_script.h"

namespace app {

namespace {

// The engine's key names, in the order of KeyCode after None.
constexpr std::array<std::string_view, static_cast<size_t>(engine::KeyCode::Count) - 1> kKeyNames = {
    "Space",
    "Return",
    "Escape",
    "Tab",
    "Backspace",
    "LeftAlt",
    "RightAlt",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
};

}  // namespace

std::string_view KeyName(engine::KeyCode key) {
  const auto index = static_cast<size_t>(key);
  return index >= 1 && index <= kKeyNames.size() ? kKeyNames[index - 1] : std::string_view();
}

engine::KeyCode KeyNamed(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<engine::KeyCode>(i + 1);
  return engine::KeyCode::None;
}

}  // namespace app
