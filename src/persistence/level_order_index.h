#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace game {

// One entry of the level order; also kept in the saved state.
struct LevelOrderIndex {
  static constexpr const char* kTypeName = "LevelOrderIndex";

  int32_t LevelID = 0;
  std::optional<std::string> LevelName;  // may be absent

  LevelOrderIndex() = default;
  LevelOrderIndex(int32_t levelID, std::optional<std::string> levelName)
      : LevelID(levelID), LevelName(std::move(levelName)) {}

  // The stored form lists the fields in this order.
  template <class Self, class Visitor>
  static void VisitFields(Self& self, Visitor& v) {
    v("LevelID", self.LevelID);
    v("LevelName", self.LevelName);
  }
};

}  // namespace game
