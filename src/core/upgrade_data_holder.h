#pragma once
// The upgrade tables: a data asset the designers edit, shared by the scenes.

#include <cstdint>
#include <vector>

#include "core/upgrade_type.h"

namespace game {

// One upgrade's table.
struct UpgradeInfo {
  UpgradeType upgradeType = UpgradeType::None;  // the upgrade this row describes
  // Entry i (from 1) is the price paid at level i to reach level i + 1; entry 0
  // is never charged. The number of entries is the maximum level.
  std::vector<int32_t> levelCosts;
  // SharkSize only: entry i - 1 is the size gain when the level reaches i.
  std::vector<float> levelValues;
};

struct UpgradeDataHolder {
  // Look-ups take the first row of a type.
  std::vector<UpgradeInfo> upgradeInfos;

  // The first row of that type, or null.
  const UpgradeInfo* Find(UpgradeType type) const {
    for (const UpgradeInfo& info : upgradeInfos)
      if (info.upgradeType == type) return &info;
    return nullptr;
  }
};

}  // namespace game
