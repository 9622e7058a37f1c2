#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "persistence/level_order_index.h"

namespace game {

// The player's progress as it is stored between runs. A default record is
// what the reader starts from (so a missing element keeps these values); a new
// save is this plus LoadPreCreatedSaveState().
struct SaveState {
  static constexpr const char* kTypeName = "SaveState";

  bool isFirstPlay = false;                      // until the first start-up level selection
  int32_t lastLevelID = 0;                       // level last reached along the level order
  int32_t previousLevelID = 0;                   // level played before the current one
  int32_t lastRandomLevelID = 0;                 // negative during the first pass through the order
  int32_t levelCounter = 0;                      // number of the level being played, from 1
  std::vector<int32_t> newOrOrderChangedLevels;  // new or moved levels, played next
  LevelOrderList levelOrder;                     // the order at the last selection
  std::vector<int32_t> completedLevels;          // each at most once
  std::optional<std::string> levelOrderText;     // carried along; nothing sets it
  bool isTutorialShown = false;                  // carried along; read nowhere
  int32_t currentCurrencyAmount = 0;             // the player's money

  // The values of a new save; the other fields stay as they are.
  void LoadPreCreatedSaveState() {
    isFirstPlay = true;
    lastRandomLevelID = -1;
    levelCounter = 1;
    isTutorialShown = false;
  }

  // The stored form lists the fields in this order.
  template <class Self, class Visitor>
  static void VisitFields(Self& self, Visitor& v) {
    v("isFirstPlay", self.isFirstPlay);
    v("lastLevelID", self.lastLevelID);
    v("previousLevelID", self.previousLevelID);
    v("lastRandomLevelID", self.lastRandomLevelID);
    v("levelCounter", self.levelCounter);
    v("newOrOrderChangedLevels", self.newOrOrderChangedLevels);
    v("levelOrder", self.levelOrder.Items());
    v("completedLevels", self.completedLevels);
    v("levelOrderText", self.levelOrderText);
    v("isTutorialShown", self.isTutorialShown);
    v("currentCurrencyAmount", self.currentCurrencyAmount);
  }
};

}  // namespace game
