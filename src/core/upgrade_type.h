#pragma once
#include <cstdint>

namespace game {

// The upgrades money buys during a level.
enum class UpgradeType : int32_t {
  None = 0,
  SharkSize = 1,
  SharkSpeed = 2,
};

}  // namespace game
