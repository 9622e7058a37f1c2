#pragma once
// Numbers in log lines, written the short way a player reads them: "25",
// "25.5", "-inf", never "25.000000".

#include <string>

namespace game {

// The shortest text that reads back as the same float.
std::string NumberText(float value);

}  // namespace game
