/*
 * Keeps one shared instance across scene loads and answers questions about upgrade prices, level
 * limits and size gains from the upgrade tables. Each lookup goes through Row, which logs a
 * missing table, and the caller then returns a fallback value instead of failing. The size gain
 * also depends on sizeUpgradeLevel, which is only read here: whoever grants a size upgrade has to
 * raise the count before asking for the gain.
 */
#include "core/game_data_manager.h"

#include <limits>
#include <string>

#include "core/game_events.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Ref<GameDataManager> GameDataManager::Instance;

void GameDataManager::Awake() {
  if (Instance) {
    // The whole object goes, not just this component, so anything else placed on a duplicate goes
    // with it, while Instance keeps pointing at the first.
    engine::GameObject::Destroy(&gameObject());
  } else {
    Instance = this;
  }
  engine::DontDestroyOnLoad(gameObject());
}

void GameDataManager::Start() {
  // Money displays and purchase buttons show the saved amount from the start.
  EventManager::Get<UpdateMoneyAmountText>().Execute();
}

const UpgradeInfo* GameDataManager::Row(UpgradeType upgradeType) const {
  const UpgradeInfo* row = upgradeDataHolder ? upgradeDataHolder->Find(upgradeType) : nullptr;
  // A missing holder and a holder without this type end in the same message; callers need only
  // test for null and add no log of their own.
  if (!row)
    engine::Debug::LogError(
        "GameDataManager: no upgrade table for upgrade type " + std::to_string(static_cast<int32_t>(upgradeType)),
        this);
  return row;
}

int32_t GameDataManager::GetPriceOfUpgrade(UpgradeType upgradeType, int32_t level) const {
  const UpgradeInfo* row = Row(upgradeType);
  if (!row) return std::numeric_limits<int32_t>::max();
  if (level < 0 || static_cast<size_t>(level) >= row->levelCosts.size()) {
    engine::Debug::LogError("GameDataManager: no price for level " + std::to_string(level) + " of upgrade type " +
                                std::to_string(static_cast<int32_t>(upgradeType)),
                            this);
    return std::numeric_limits<int32_t>::max();
  }
  return row->levelCosts[static_cast<size_t>(level)];
}

int32_t GameDataManager::GetMaxLevelOfUpgrade(UpgradeType upgradeType) const {
  const UpgradeInfo* row = Row(upgradeType);
  // Also the first level without a price: with three costs this returns 3, while GetPriceOfUpgrade
  // accepts levels 0 to 2. Compare a level with this limit before asking its price, or an error is
  // logged.
  return row ? static_cast<int32_t>(row->levelCosts.size()) : 0;
}

float GameDataManager::GetValueOfSizeUpgrade() const {
  const UpgradeInfo* row = Row(UpgradeType::SharkSize);
  if (!row) return 0.0f;
  // Levels count from 1 and the table from 0: level 1 reads levelValues[0], and level 0 gives -1,
  // which is logged and yields no gain. Widening to 64 bits first keeps the subtraction from
  // overflowing at the lowest int32_t.
  const int64_t index = static_cast<int64_t>(sizeUpgradeLevel) - 1;
  if (index < 0 || static_cast<size_t>(index) >= row->levelValues.size()) {
    engine::Debug::LogError("GameDataManager: no size gain for size upgrade level " + std::to_string(sizeUpgradeLevel),
                            this);
    return 0.0f;
  }
  return row->levelValues[static_cast<size_t>(index)];
}

namespace {
const engine::EnumRegistration<UpgradeType> kRegisterUpgradeType("UpgradeType",
                                                                 {{"None", 0}, {"SharkSize", 1}, {"SharkSpeed", 2}});
const engine::RecordRegistration<UpgradeInfo> kRegisterUpgradeInfo("UpgradeInfo",
                                                                   [](engine::FieldVisitor& v, UpgradeInfo& r) {
                                                                     v.Field("upgradeType", r.upgradeType);
                                                                     v.Field("levelCosts", r.levelCosts);
                                                                     v.Field("levelValues", r.levelValues);
                                                                   });
const engine::RecordRegistration<UpgradeDataHolder> kRegisterUpgradeDataHolder(
    "UpgradeDataHolder",
    [](engine::FieldVisitor& v, UpgradeDataHolder& r) { v.Field("upgradeInfos", r.upgradeInfos); });
const engine::ComponentRegistration<GameDataManager> kRegisterGameDataManager(
    "GameDataManager", [](engine::FieldVisitor& v, GameDataManager& c) {
      // sizeUpgradeLevel is left out on purpose of this list's role as loaded data: it starts from
      // its initializer, 0.
      v.Field("levelPlayTime", c.levelPlayTime);
      v.Field("outlineFadeTime", c.outlineFadeTime);
      v.Field("firstSceneSizeMultiplier", c.firstSceneSizeMultiplier);
      v.Field("moneyGainOfEatableLevel", c.moneyGainOfEatableLevel);
      v.Field("upgradeDataHolder", c.upgradeDataHolder);
    });
}  // namespace

}  // namespace game
