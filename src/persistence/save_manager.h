#pragma once
// The save store: owns the player's SaveState and keeps it in the engine's
// key-value store under "save" (see Helper for the stored form).
//
// Most operations change the record in memory only; the ones that say so also
// store it (Save: serialise, encrypt, set, flush). Money is never stored by
// itself: it reaches the store with the next write.

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/save_state.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace game {

class SaveManager : public engine::Behaviour {
 public:
  static constexpr const char* kSaveKey = "save";
  // Where an entry that could not be read is kept before a new save replaces it.
  static constexpr const char* kUnreadableKey = "save.unreadable";

  // The live store of the scene.
  static engine::Ref<SaveManager> Instance;

  SaveState state;             // the record in memory; others read and change it directly
  bool preventSaving = false;  // while true nothing is written (not shown to designers)

  const char* TypeName() const override { return "SaveManager"; }
  void Awake() override;

  // Reads the stored record, or makes, stores and logs a new save.
  void Load();
  void Save();
  void SaveSettings() { Save(); }
  // Save without syncing the file to the disk; for benchmarks only.
  void SaveWithoutSync();
  // Unless preventSaving: the new-save values on the record, then Save().
  void SavePreCreatedData();
  // Deletes the stored entry; the record in memory stays as it is.
  void ResetSave();

  // Adds (or with a negative amount spends) money; returns the new amount.
  // No bounds: callers check prices first. Wraps around at 32 bits.
  int32_t IncreaseCurrencyAmount(int32_t amount);

  void SetLastLevelID(int32_t lastLevelID);
  int32_t GetLastLevelID() const { return state.lastLevelID; }
  void SetPreviousLevelID(int32_t previousLevelID);
  int32_t GetPreviousLevelID() const { return state.previousLevelID; }
  void SetLastRandomLevelID(int32_t lastRandomLevelID);
  int32_t GetLastRandomLevelID() const { return state.lastRandomLevelID; }
  void IncreaseLevelCounter();
  int32_t GetLevelCounter() const { return state.levelCounter; }
  void SetIsFirstPlay() { state.isFirstPlay = false; }
  bool IsFirstPlay() const { return state.isFirstPlay; }

  // The live lists of the record.
  std::vector<int32_t>& GetNewOrOrderChangedLevels() { return state.newOrOrderChangedLevels; }
  std::vector<LevelOrderIndex>& GetLevelOrder() { return state.levelOrder.Items(); }

  void RemoveLevelFromNewOrOrderChangedLevels(int32_t levelID);
  void AddLevelsToNewOrOrderChangedLevels(const std::vector<int32_t>& levelIDs);
  void ClearNewOrOrderChangedLevels();
  void SetNewLevelOrder(const std::vector<LevelOrderIndex>& levelOrder);
  bool IsLevelCompleted(int32_t levelID) const;
  void AddLevelToCompletedLevels(int32_t levelID);

  // The record read from a stored string; nothing (with the reason in
  // `error`, never the value) when it is not Base64, does not decrypt or is
  // not a saved state.
  static std::optional<SaveState> ReadStored(const std::string& stored, std::string* error = nullptr);

 private:
  void Write(bool sync);
  void CreateNewSave();
  // Keeps an unreadable entry under kUnreadableKey (or a numbered key when
  // that one holds anything else already, text or not); returns the key used.
  std::string KeepUnreadable(const std::string& stored);
};

}  // namespace game
