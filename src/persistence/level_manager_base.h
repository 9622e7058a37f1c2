#pragma once
// The level registry, the level order and the choice of the level to play.
//
// The order is played through once (the first pass); levels added to the
// order or moved ahead of the player are played before the others; completed
// levels are skipped. After the first pass the next level is either chosen at
// random (avoiding the one just played) or, with returnToStartWhenGameFinished,
// taken from the start of the order again; both leave out the excluded levels.
// Progress lives in the saved state, reached through the save-data hooks,
// which a concrete manager maps onto its store; none of them stores by
// itself, SaveData() does.

#include <cstdint>
#include <string>
#include <vector>

#include "persistence/level.h"
#include "persistence/level_order_index.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace game {

class LevelManagerBase : public engine::Behaviour {
 public:
  LevelOrderList levelOrder;                       // the order the levels are meant to be played in
  engine::Ref<engine::Transform> levelsContainer;  // where the Level objects are; default: own transform
  int32_t startLevelID = 0;                        // opened at every start-up with startWithStartLevel
  bool startWithStartLevel = false;
  bool useWithScenes = false;                  // each level is the scene whose build index is its ID
  bool returnToStartWhenGameFinished = false;  // after the first pass, go round the order again
  std::vector<int32_t> excludedLevelIDsAfterGameFinished;

  void Awake() override;

  int32_t CurrentLevelID() const { return _currentLevelID; }
  const std::string& LevelOrderText() const { return _levelOrderText; }
  const std::vector<engine::Ref<Level>>& Levels() const { return _levels; }
  const LevelOrderList& LevelOrder() const { return levelOrder; }

  // --- registry and order ---------------------------------------------------------
  // Activates the current level's root object (others off) and, with
  // useWithScenes, loads its scene.
  virtual void OpenCurrentLevel();
  virtual void OpenCurrentLevelScene();
  void DeactivateAllLevels();
  void SetLevels(const std::vector<Level*>& levels);

  // The text form of the order, e.g. 3_Beach,1,7_Ice.
  virtual std::string CreateLevelOrderText();
  void UpdateLevelOrderText(const std::string& newLevelOrderText) { _levelOrderText = newLevelOrderText; }
  // Reads the order back from the text form; a text with an entry that does
  // not read is refused whole (logged) and the order stays as it was.
  virtual void UpdateLevelOrderFromLevelOrderText();
  // Reads the text form: pieces split at ',' (empty ones dropped), each an ID
  // with an optional '_' and name. False with the reason in `error` when a
  // piece has no ID that reads as a 32-bit whole number.
  static bool ParseLevelOrderText(const std::string& text, std::vector<LevelOrderIndex>& out, std::string& error);

  void SetStartWithStartLevel(bool value, int32_t levelID);
  void SetReturnToStartWhenGameFinished(bool value) { returnToStartWhenGameFinished = value; }
  void SetExcludedLevelIDs(const std::vector<int32_t>& excludedLevelIds);

  // --- selection --------------------------------------------------------------------
  // A level scene opened on its own, without the start-up scene's choice
  // (a designer's or a tester's run of one file), is the current level: with
  // useWithScenes, the open scene's build index, when the order holds it.
  // Returns whether it was adopted; the saved progress is not touched.
  bool AdoptOpenLevel();
  // At start-up: compares the order with the one of the last selection and
  // settles on the level to play.
  void CheckLevelChangesAndChangeLevel(bool openLevelImmediately);
  // The current level is completed; moves on to the next one.
  void ChangeToNextLevel(bool changeLevelImmediately);

  void CheckNewlyAddedOrNotPlayedLevelsAndSave(int toIndex);
  int32_t GetRandomLevelID();
  int32_t GetRandomLevelID(int32_t previousLevelID);
  int32_t GetFirstNonExcludedLevelID(int startIndex);
  static bool AreLevelOrdersEqual(const std::vector<LevelOrderIndex>& levelOrder1,
                                  const std::vector<LevelOrderIndex>& levelOrder2);
  bool OpenLastLevelIfPossible(bool openLevelImmediately, const std::vector<LevelOrderIndex>& previousLevelOrder);
  int32_t CalculateLevelIDByModeOperation();
  int32_t GetLevelIDByLevelCounter();

 protected:
  // --- save-data hooks ------------------------------------------------------------
  virtual void AddNewOrOrderChangedLevels(const std::vector<int32_t>& levelIDs) = 0;
  // Makes the saved order `order` itself, the same list, not a copy.
  virtual void SetLevelOrder(const LevelOrderList& order) = 0;
  virtual void SetLastLevelID(int32_t id) = 0;
  virtual void SetPreviousLevelID(int32_t id) = 0;
  virtual void SetLastRandomLevelID(int32_t id) = 0;
  virtual bool IsFirstPlay() = 0;
  virtual void SetIsFirstPlay() = 0;
  // The saved lists themselves, not copies.
  virtual LevelOrderList& GetLevelOrderFromSaveData() = 0;
  virtual int32_t GetLastRandomLevelID() = 0;
  virtual int32_t GetLastLevelID() = 0;
  virtual int32_t GetPreviousLevelID() = 0;
  virtual std::vector<int32_t>& GetNewOrOrderChangedLevels() = 0;
  virtual int32_t GetLevelCounter() = 0;
  virtual void IncreaseLevelCounter() = 0;
  virtual bool IsLevelCompleted(int32_t id) = 0;
  virtual void AddLevelToCompletedLevels(int32_t id) = 0;
  virtual void ClearNewOrOrderChangedLevelsFromSaveData() = 0;
  virtual void RemoveLevelFromNewOrOrderChangedLevels(int32_t id) = 0;
  virtual void SaveData() {}
  // Whether the saved progress can be reached; false logs why once.
  virtual bool HasSaveData() { return true; }

 private:
  bool IsExcluded(int32_t id) const;
  int FirstPosition(int32_t id) const;
  // The level at `position` of the order, or the first non-excluded one from
  // there when it is excluded.
  int32_t NonExcludedFrom(int position);
  int32_t ByCounterRule();
  // The level after `id` going round the order (the first one after the
  // last), the first non-excluded one from there when that one is excluded.
  int32_t NextInTheRound(int32_t id);

  // Which saved marks a chosen level also becomes: `last` the saved
  // lastLevelID (the level reached along the order), `random` the saved
  // lastRandomLevelID (the level chosen after the first pass).
  struct Marks {
    bool last = false;
    bool random = false;
  };
  // Makes `id` the current level and sets the marks.
  void MakeCurrent(int32_t id, Marks marks);
  // The end of the start-up choice: makes `id` current, opens it when `open`,
  // keeps the order as the saved one and stores.
  void SettleOn(int32_t id, Marks marks, bool open);
  // The end of a move to the next level: makes `id` current, stores, then
  // opens it when `open`.
  void MoveOn(int32_t id, Marks marks, bool open);
  // A start from `id` with nothing played before it (the start level, a first
  // start): `id` is the last and the previous level, the order is saved and
  // stored, then `id` becomes current and opens when `open`.
  void BeginWith(int32_t id, bool open);
  bool GuardEmptyOrder(const char* what);

  std::vector<engine::Ref<Level>> _levels;
  int32_t _currentLevelID = 0;
  std::vector<int32_t> _tempLevelOrderForNewlyAddedOrNotPlayedLevels;
  std::vector<int32_t> _tempLevelOrderForSelectingRandomLevel;
  std::string _levelOrderText;
};

}  // namespace game
