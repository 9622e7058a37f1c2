#pragma once
#include <cstdint>

#include "platform/component.h"

namespace game {

// What a level reset receives; levels that can be reset define their own.
class ILevelResetProperties {
 public:
  virtual ~ILevelResetProperties() = default;
};

// Marks the root object of one level.
class Level : public engine::Behaviour {
 public:
  int32_t levelID = 0;  // the level's identifier, set per scene

  int32_t LevelID() const { return levelID; }
  void SetLevelID(int32_t id) { levelID = id; }
  // For levels that can be reset; a plain level has nothing to reset.
  virtual void ResetLevel(ILevelResetProperties* levelResetProperties);

  const char* TypeName() const override { return "Level"; }
};

}  // namespace game
