/*
 * Holds the player's record in memory and moves it to and from the key-value store. Awake claims
 * Instance and runs Load, which either turns the stored entry back into `state` or starts a new
 * record. The setters change `state` and then call Save, which goes through Write, the one place
 * that sets the save entry. Write stores the whole record each time, so changes made in memory
 * alone go out with whichever write comes next.
 */
#include "persistence/save_manager.h"

#include <algorithm>

#include "persistence/helper.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/store.h"

namespace game {

using engine::Prefs;

engine::Ref<SaveManager> SaveManager::Instance;

namespace {
// Adds as unsigned because signed overflow is undefined in C++, while unsigned arithmetic wraps:
// 2147483647 + 1 gives -2147483648.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
bool Holds(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void SaveManager::Awake() {
  // A second manager leaves before Load, so it never touches the stored entry and the first one
  // stays the live store.
  if (Instance && Instance.get() != this) {
    Destroy(this);
    return;
  }
  Instance = this;
  Load();
}

std::optional<SaveState> SaveManager::ReadStored(const std::string& stored, std::string* error) {
  std::string why;
  std::optional<std::string> text = Helper::Decrypt(stored, &why);
  if (text) {
    std::optional<SaveState> record = Helper::Deserialize<SaveState>(*text, &why);
    if (record) return record;
    // Reached when the text decrypted but did not parse; the prefix tells this case from a failed
    // decryption, whose reason is passed on as it is.
    why = "not a saved state (" + why + ")";
  }
  if (error) *error = why;
  return std::nullopt;
}

void SaveManager::Load() {
  const engine::KeyValueStore& store = engine::Engine::Get().store();
  const auto other = store.otherValues().find(kSaveKey);
  // An entry that is not text is found only through otherValues(), so both places must be empty
  // before this counts as a first run. Otherwise such an entry would be replaced without being
  // kept.
  if (!Prefs::HasKey(kSaveKey) && other == store.otherValues().end()) {
    CreateNewSave();
    engine::Debug::Log("No save file found, creating a new one!");
    return;
  }
  // An entry that is not text at all is as unreadable as one that does not
  // decrypt; it is kept in its JSON form.
  const std::string stored = other != store.otherValues().end() ? other->second : Prefs::GetString(kSaveKey);
  // This reason stands only when ReadStored is skipped; a failed ReadStored replaces it.
  std::string why = "not text";
  if (other == store.otherValues().end())
    if (std::optional<SaveState> record = ReadStored(stored, &why)) {
      state = std::move(*record);
      return;
    }
  // Progress that cannot be read now may be readable later (another key text,
  // a repaired file), so it is kept aside rather than overwritten.
  if (preventSaving || !store.writable()) {
    engine::Debug::LogWarning("The saved game cannot be read (" + why +
                              "); it stays stored as it is and a new save is used in memory only");
  } else {
    // Has to happen before CreateNewSave below, whose Save overwrites the entry under kSaveKey.
    const std::string kept = KeepUnreadable(stored);
    engine::Debug::LogWarning("The saved game cannot be read (" + why + "); it was kept under the key " + kept +
                              " and a new save was started");
  }
  CreateNewSave();
}

std::string SaveManager::KeepUnreadable(const std::string& stored) {
  std::string key = kUnreadableKey;
  const auto& others = engine::Engine::Get().store().otherValues();
  // A key that already holds this same text does not count as taken, so keeping the same entry
  // again reuses its key instead of adding another copy.
  auto taken = [&](const std::string& k) {
    return others.count(k) != 0 || (Prefs::HasKey(k) && Prefs::GetString(k) != stored);
  };
  // Numbering starts at 2: if "save.unreadable" is taken, "save.unreadable.2" is tried, then
  // "save.unreadable.3".
  for (int n = 2; taken(key); ++n) key = std::string(kUnreadableKey) + "." + std::to_string(n);
  Prefs::SetString(key, stored);
  return key;
}

void SaveManager::CreateNewSave() {
  // Start from a default record, since LoadPreCreatedSaveState sets only some fields and old
  // progress would survive in the rest. This also gives the record a new levelOrder list; whoever
  // shared the old one keeps that.
  state = SaveState();
  state.LoadPreCreatedSaveState();
  Save();
}

void SaveManager::Write(bool sync) {
  // Checked here rather than in each setter, so with preventSaving the setters still change the
  // record in memory.
  if (preventSaving) return;
  Prefs::SetString(kSaveKey, Helper::Encrypt(Helper::Serialize(state)));
  if (sync) {
    Prefs::Save();
  } else {
    engine::Engine::Get().store().FlushWithoutSync();
  }
}

void SaveManager::Save() { Write(true); }

void SaveManager::SaveWithoutSync() { Write(false); }

void SaveManager::SavePreCreatedData() {
  // Checked before the record is touched: unlike the setters, this leaves the memory alone too
  // when saving is prevented.
  if (preventSaving) return;
  state.LoadPreCreatedSaveState();
  Save();
}

// Any later write puts the record in memory back under this key.
void SaveManager::ResetSave() { Prefs::DeleteKey(kSaveKey); }

int32_t SaveManager::IncreaseCurrencyAmount(int32_t amount) {
  state.currentCurrencyAmount = WrappingAdd(state.currentCurrencyAmount, amount);
  return state.currentCurrencyAmount;
}

void SaveManager::SetLastLevelID(int32_t lastLevelID) {
  state.lastLevelID = lastLevelID;
  Save();
}

void SaveManager::SetPreviousLevelID(int32_t previousLevelID) {
  state.previousLevelID = previousLevelID;
  Save();
}

void SaveManager::SetLastRandomLevelID(int32_t lastRandomLevelID) {
  state.lastRandomLevelID = lastRandomLevelID;
  Save();
}

void SaveManager::IncreaseLevelCounter() {
  state.levelCounter = WrappingAdd(state.levelCounter, 1);
  Save();
}

void SaveManager::RemoveLevelFromNewOrOrderChangedLevels(int32_t levelID) {
  auto& list = state.newOrOrderChangedLevels;
  auto it = std::find(list.begin(), list.end(), levelID);
  if (it == list.end()) return;
  list.erase(it);
  Save();
}

// Each id is checked against the list as it grows, so repeats within the argument are dropped as
// well: adding {5, 5, 7} to {7} gives {7, 5}.
void SaveManager::AddLevelsToNewOrOrderChangedLevels(const std::vector<int32_t>& levelIDs) {
  for (int32_t id : levelIDs)
    if (!Holds(state.newOrOrderChangedLevels, id)) state.newOrOrderChangedLevels.push_back(id);
  Save();
}

void SaveManager::ClearNewOrOrderChangedLevels() {
  if (state.newOrOrderChangedLevels.empty()) return;
  state.newOrOrderChangedLevels.clear();
  Save();
}

void SaveManager::SetNewLevelOrder(const std::vector<LevelOrderIndex>& levelOrder) {
  // A copy first: the argument may be the record's own list.
  std::vector<LevelOrderIndex> entries = levelOrder;
  state.levelOrder.Items() = std::move(entries);  // the same list: who shares it sees the new order
  Save();
}

bool SaveManager::IsLevelCompleted(int32_t levelID) const { return Holds(state.completedLevels, levelID); }

void SaveManager::AddLevelToCompletedLevels(int32_t levelID) {
  // Keeps each id in the list at most once and spares a write for a level finished again.
  if (IsLevelCompleted(levelID)) return;
  state.completedLevels.push_back(levelID);
  Save();
}

namespace {
// preventSaving is not for designers: it stays out of scene files.
const engine::ComponentRegistration<SaveManager> kRegisterSaveManager("SaveManager", nullptr,
                                                                      {{"Save", &SaveManager::Save},
                                                                       {"SaveSettings", &SaveManager::SaveSettings},
                                                                       {"SavePreCreatedData",
                                                                        &SaveManager::SavePreCreatedData},
                                                                       {"ResetSave", &SaveManager::ResetSave}});
}  // namespace

}  // namespace game
