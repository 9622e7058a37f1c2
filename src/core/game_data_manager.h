#pragma once
// GameDataManager: the numbers several parts of the game share (level length,
// outline fade time, money per prey level, growth in alternate levels), the
// upgrade tables, and the count of size upgrades bought in this level.
// Survives scene loads.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/upgrade_data_holder.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class GameDataManager : public engine::Behaviour {
 public:
  static engine::Ref<GameDataManager> Instance;

  // Set per scene; read through the accessors below.
  int32_t levelPlayTime = 0;                             // seconds a level lasts
  float outlineFadeTime = 0.0f;                          // seconds of an outline width fade
  float firstSceneSizeMultiplier = 0.0f;                 // size-gain factor in levels with an odd level counter
  std::vector<int32_t> moneyGainOfEatableLevel;          // money per prey, by its truncated required points
  std::shared_ptr<UpgradeDataHolder> upgradeDataHolder;  // the upgrade tables
  // Size upgrades bought or granted in the current level; not saved.
  int32_t sizeUpgradeLevel = 0;

  int32_t LevelPlayTime() const { return levelPlayTime; }
  float OutlineFadeTime() const { return outlineFadeTime; }
  float FirstSceneSizeMultiplier() const { return firstSceneSizeMultiplier; }
  const std::vector<int32_t>& MoneyGainOfEatableLevel() const { return moneyGainOfEatableLevel; }

  // Price paid at `level` to reach the next one. A level the table does not
  // reach costs more than anyone can pay (logged).
  int32_t GetPriceOfUpgrade(UpgradeType upgradeType, int32_t level) const;
  // The number of levels of that upgrade; 0 (maxed at once) without a row.
  int32_t GetMaxLevelOfUpgrade(UpgradeType upgradeType) const;
  // The size gain of the size level just reached; 0 past the table (logged).
  float GetValueOfSizeUpgrade() const;

  const char* TypeName() const override { return "GameDataManager"; }
  void Awake() override;
  void Start() override;

 private:
  const UpgradeInfo* Row(UpgradeType upgradeType) const;
};

}  // namespace game
