#pragma once
#include "persistence/level_manager_base.h"
#include "platform/ref.h"

namespace game {

struct SaveState;

// The level manager of the game: keeps the selection's progress in the saved
// state of SaveManager::Instance. The hooks change the record in memory;
// SaveData() stores it.
class LevelManager : public LevelManagerBase {
 public:
  static engine::Ref<LevelManager> Instance;

  const char* TypeName() const override { return "LevelManager"; }
  void Awake() override;

 protected:
  void AddNewOrOrderChangedLevels(const std::vector<int32_t>& levelIDs) override;
  void SetLevelOrder(const LevelOrderList& order) override;
  void SetLastLevelID(int32_t id) override;
  void SetPreviousLevelID(int32_t id) override;
  void SetLastRandomLevelID(int32_t id) override;
  bool IsFirstPlay() override;
  void SetIsFirstPlay() override;
  LevelOrderList& GetLevelOrderFromSaveData() override;
  int32_t GetLastRandomLevelID() override;
  int32_t GetLastLevelID() override;
  int32_t GetPreviousLevelID() override;
  std::vector<int32_t>& GetNewOrOrderChangedLevels() override;
  int32_t GetLevelCounter() override;
  void IncreaseLevelCounter() override;
  bool IsLevelCompleted(int32_t id) override;
  void AddLevelToCompletedLevels(int32_t id) override;
  void ClearNewOrOrderChangedLevelsFromSaveData() override;
  void RemoveLevelFromNewOrOrderChangedLevels(int32_t id) override;
  void SaveData() override;
  bool HasSaveData() override;

 private:
  // What the list getters hand out while there is no store: empty, and no
  // store's list.
  LevelOrderList _unsavedOrder;
  std::vector<int32_t> _unsavedLevels;
};

}  // namespace game
