/*
 * Keeps the level selection's progress in the record of the live SaveManager. Each hook fetches
 * that record anew through Saved(); without a manager, setters do nothing and getters answer 0,
 * false or an empty list. Awake publishes the surviving instance and may take the open scene as
 * the current level. Changes stay in memory until SaveData(), so the base class has to call it
 * after a group of hook calls.
 */
#include "persistence/level_manager.h"

#include <algorithm>

#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Ref<LevelManager> LevelManager::Instance;

namespace {
// The record the hooks work on; the selection checks HasSaveData() first, so
// an absent store only ever meets a hook called on its own.
SaveState* Saved() { return SaveManager::Instance ? &SaveManager::Instance->state : nullptr; }
bool Holds(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void LevelManager::Awake() {
  LevelManagerBase::Awake();
  // A duplicate destroys its own game object and returns, so Instance still refers to the first
  // manager and the duplicate adopts no level.
  if (Instance && Instance.get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = this;
  // The start-up scene's manager chooses the level itself; one that first
  // wakes in a level scene serves that level.
  AdoptOpenLevel();
}

// Asked before a selection starts because the fallback answers are not neutral: a last random ID
// of 0 would read as level 0 chosen after the first pass.
bool LevelManager::HasSaveData() {
  if (Saved()) return true;
  engine::Debug::LogError("There is no SaveManager in the scene; the level cannot be chosen", this);
  return false;
}

// Skips IDs already waiting and keeps their order: adding 7 and 9 to the list 9, 3 gives 9, 3, 7.
void LevelManager::AddNewOrOrderChangedLevels(const std::vector<int32_t>& levelIDs) {
  if (SaveState* s = Saved())
    for (int32_t id : levelIDs)
      if (!Holds(s->newOrOrderChangedLevels, id)) s->newOrOrderChangedLevels.push_back(id);
}

void LevelManager::SetLevelOrder(const LevelOrderList& order) {
  if (SaveState* s = Saved()) s->levelOrder = order;  // shares the list
}

void LevelManager::SetLastLevelID(int32_t id) {
  if (SaveState* s = Saved()) s->lastLevelID = id;
}

void LevelManager::SetPreviousLevelID(int32_t id) {
  if (SaveState* s = Saved()) s->previousLevelID = id;
}

void LevelManager::SetLastRandomLevelID(int32_t id) {
  if (SaveState* s = Saved()) s->lastRandomLevelID = id;
}

bool LevelManager::IsFirstPlay() {
  SaveState* s = Saved();
  return s && s->isFirstPlay;
}

// Takes no value: it only turns the flag off, and SaveData() still has to store that.
void LevelManager::SetIsFirstPlay() {
  if (SaveState* s = Saved()) s->isFirstPlay = false;
}

LevelOrderList& LevelManager::GetLevelOrderFromSaveData() {
  if (SaveState* s = Saved()) return s->levelOrder;
  // Emptied on every call, so nothing written through an earlier reference comes back.
  _unsavedOrder = LevelOrderList();
  return _unsavedOrder;
}

int32_t LevelManager::GetLastRandomLevelID() {
  SaveState* s = Saved();
  return s ? s->lastRandomLevelID : 0;
}

int32_t LevelManager::GetLastLevelID() {
  SaveState* s = Saved();
  return s ? s->lastLevelID : 0;
}

int32_t LevelManager::GetPreviousLevelID() {
  SaveState* s = Saved();
  return s ? s->previousLevelID : 0;
}

std::vector<int32_t>& LevelManager::GetNewOrOrderChangedLevels() {
  if (SaveState* s = Saved()) return s->newOrOrderChangedLevels;
  _unsavedLevels.clear();
  return _unsavedLevels;
}

int32_t LevelManager::GetLevelCounter() {
  SaveState* s = Saved();
  return s ? s->levelCounter : 0;
}

void LevelManager::IncreaseLevelCounter() {
  // Adding as unsigned avoids signed overflow: 2147483647 becomes -2147483648, and the base
  // class's counter rules still find a level for such a negative value.
  if (SaveState* s = Saved()) s->levelCounter = static_cast<int32_t>(static_cast<uint32_t>(s->levelCounter) + 1u);
}

bool LevelManager::IsLevelCompleted(int32_t id) {
  SaveState* s = Saved();
  return s && Holds(s->completedLevels, id);
}

void LevelManager::AddLevelToCompletedLevels(int32_t id) {
  if (SaveState* s = Saved(); s && !Holds(s->completedLevels, id)) s->completedLevels.push_back(id);
}

void LevelManager::ClearNewOrOrderChangedLevelsFromSaveData() {
  if (SaveState* s = Saved()) s->newOrOrderChangedLevels.clear();
}

void LevelManager::RemoveLevelFromNewOrOrderChangedLevels(int32_t id) {
  if (SaveState* s = Saved()) {
    // An ID that is not waiting is no error, since every completed level is passed here.
    auto it = std::find(s->newOrOrderChangedLevels.begin(), s->newOrOrderChangedLevels.end(), id);
    if (it != s->newOrOrderChangedLevels.end()) s->newOrOrderChangedLevels.erase(it);
  }
}

void LevelManager::SaveData() {
  if (SaveManager::Instance) SaveManager::Instance->Save();
}

namespace {
// The current level ID is not among the visited fields; Awake or the selection sets it. The table
// at the end pairs names with operations that take no arguments.
const engine::ComponentRegistration<LevelManager> kRegisterLevelManager(
    "LevelManager",
    [](engine::FieldVisitor& v, LevelManager& c) {
      v.Field("levelOrder", c.levelOrder.Items());
      v.Field("levelsContainer", c.levelsContainer);
      v.Field("startLevelID", c.startLevelID);
      v.Field("startWithStartLevel", c.startWithStartLevel);
      v.Field("useWithScenes", c.useWithScenes);
      v.Field("returnToStartWhenGameFinished", c.returnToStartWhenGameFinished);
      v.Field("excludedLevelIDsAfterGameFinished", c.excludedLevelIDsAfterGameFinished);
    },
    {{"OpenCurrentLevel", &LevelManager::OpenCurrentLevel},
     {"OpenCurrentLevelScene", &LevelManager::OpenCurrentLevelScene},
     {"DeactivateAllLevels", &LevelManager::DeactivateAllLevels},
     {"UpdateLevelOrderFromLevelOrderText", &LevelManager::UpdateLevelOrderFromLevelOrderText}});
}  // namespace

}  // namespace game
