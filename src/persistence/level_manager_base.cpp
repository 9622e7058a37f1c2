/*
 * Chooses which level is played and opens it. Awake gathers the Level objects and rebuilds the
 * order with its text; after that, CheckLevelChangesAndChangeLevel picks the level at start-up and
 * ChangeToNextLevel picks each following one. Both read the saved marks through the hooks, choose
 * an ID with the helpers, and hand it to BeginWith, SettleOn or MoveOn, which update
 * _currentLevelID, store and open. The start-up choice with equal orders, or with the last level
 * still in its place, does these steps itself. The helpers index the order directly, so an empty
 * order has to be caught first.
 */
#include "persistence/level_manager_base.h"

#include <algorithm>
#include <charconv>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/serialization/registry.h"

namespace game {

namespace {
bool Holds(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Empty pieces are dropped: "3,,1," gives "3" and "1". The loop ends because the last piece moves
// start one past the length.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal whole number with an optional sign and white space around it.
bool ParseLevelID(const std::string& text, int32_t& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  // from_chars reads a minus sign but no plus, so the plus is skipped by hand; without the check
  // after it, "+-5" would read as -5.
  if (b < e && text[b] == '+') {
    ++b;
    if (b < e && text[b] == '-') return false;
  }
  int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  // The whole trimmed text must be consumed: "12x" stops early, 2147483648 is out of range, and
  // both leave out as it was.
  if (b == e || ec != std::errc() || ptr != text.data() + e) return false;
  out = value;
  return true;
}
}  // namespace

void LevelManagerBase::Awake() {
  if (!levelsContainer) levelsContainer = &transform();
  SetLevels(levelsContainer->gameObject().GetComponentsInChildren<Level>(true));
  CreateLevelOrderText();
  if (useWithScenes) engine::DontDestroyOnLoad(gameObject());
}

bool LevelManagerBase::AdoptOpenLevel() {
  if (!useWithScenes) return false;
  const int32_t open = engine::SceneManager::GetActiveScene().buildIndex();
  if (FirstPosition(open) < 0) return false;
  _currentLevelID = open;
  return true;
}

void LevelManagerBase::SetLevels(const std::vector<Level*>& levels) { _levels.assign(levels.begin(), levels.end()); }

void LevelManagerBase::SetStartWithStartLevel(bool value, int32_t levelID) {
  startWithStartLevel = value;
  startLevelID = levelID;
}

void LevelManagerBase::SetExcludedLevelIDs(const std::vector<int32_t>& excludedLevelIds) {
  excludedLevelIDsAfterGameFinished = excludedLevelIds;
}

// The first registered level with the current ID is used, and null references are skipped. When no
// level matches, the active states stay, but the scene step at the end still runs.
void LevelManagerBase::OpenCurrentLevel() {
  if (!_levels.empty()) {
    Level* current = nullptr;
    for (const auto& level : _levels)
      if (level && level->LevelID() == _currentLevelID) {
        current = level.get();
        break;
      }
    if (!current) {
      engine::Debug::LogWarning(
          "No registered level has the ID " + std::to_string(_currentLevelID) + "; the levels stay as they are", this);
    } else {
      DeactivateAllLevels();
      current->gameObject().SetActive(true);
    }
  }
  if (useWithScenes) OpenCurrentLevelScene();
}

void LevelManagerBase::OpenCurrentLevelScene() {
  if (_currentLevelID >= 0 && _currentLevelID < engine::SceneManager::sceneCountInBuildSettings()) {
    engine::SceneManager::LoadScene(_currentLevelID);
  } else {
    engine::Debug::Log("Current Level Is Not In The Build Settings! LevelID => " + std::to_string(_currentLevelID));
  }
}

void LevelManagerBase::DeactivateAllLevels() {
  for (const auto& level : _levels)
    if (level) level->gameObject().SetActive(false);
}

std::string LevelManagerBase::CreateLevelOrderText() {
  // Entries are values here, so the order cannot list one entry twice; two
  // entries with the same ID are two entries and both stay. The order becomes
  // a list of its own: one saved before no longer follows it.
  _levelOrderText.clear();
  levelOrder = LevelOrderList(levelOrder.Items());
  for (size_t i = 0; i < levelOrder.size(); ++i) {
    if (i > 0) _levelOrderText += ',';
    _levelOrderText += std::to_string(levelOrder[i].LevelID);
    if (levelOrder[i].LevelName && !levelOrder[i].LevelName->empty()) _levelOrderText += "_" + *levelOrder[i].LevelName;
  }
  return _levelOrderText;
}

bool LevelManagerBase::ParseLevelOrderText(const std::string& text, std::vector<LevelOrderIndex>& out,
                                           std::string& error) {
  // Collected aside and moved over at the end, so a bad entry late in the text leaves the caller's
  // list unchanged.
  std::vector<LevelOrderIndex> entries;
  for (const std::string& piece : SplitDroppingEmpty(text, ',')) {
    const std::vector<std::string> parts = SplitDroppingEmpty(piece, '_');
    int32_t id = 0;
    if (parts.empty() || !ParseLevelID(parts[0], id)) {
      error = "the entry '" + piece + "' does not start with a level ID";
      return false;
    }
    entries.emplace_back(id, parts.size() > 1 ? std::optional<std::string>(parts[1]) : std::nullopt);
  }
  out = std::move(entries);
  return true;
}

void LevelManagerBase::UpdateLevelOrderFromLevelOrderText() {
  if (_levelOrderText.empty()) return;
  std::vector<LevelOrderIndex> entries;
  std::string error;
  if (!ParseLevelOrderText(_levelOrderText, entries, error)) {
    engine::Debug::LogWarning("The level order text cannot be read: " + error + "; the level order stays as it was",
                              this);
    return;
  }
  levelOrder.clear();
  for (LevelOrderIndex& entry : entries) {
    // With levels registered, an entry whose ID no level has is dropped: levels 1 and 3 turn 3,1,7
    // into 3,1. With none registered there is nothing to check against, and all entries stay.
    const bool registered = _levels.empty() || std::any_of(_levels.begin(), _levels.end(), [&](const auto& level) {
                              return level && level->LevelID() == entry.LevelID;
                            });
    if (registered) levelOrder.push_back(std::move(entry));
  }
}

// --- selection helpers ----------------------------------------------------------------

bool LevelManagerBase::IsExcluded(int32_t id) const {
  return !excludedLevelIDsAfterGameFinished.empty() && Holds(excludedLevelIDsAfterGameFinished, id);
}

// The first match counts, so for an ID listed twice the later place is not found. Callers rely on
// -1 for an ID outside the order.
int LevelManagerBase::FirstPosition(int32_t id) const {
  for (size_t i = 0; i < levelOrder.size(); ++i)
    if (levelOrder[i].LevelID == id) return static_cast<int>(i);
  return -1;
}

// True tells the caller to stop. What follows in the callers, such as front(), back(), a remainder
// by the size or a random index, needs at least one entry.
bool LevelManagerBase::GuardEmptyOrder(const char* what) {
  if (!levelOrder.empty()) return false;
  engine::Debug::LogWarning(std::string("The level order is empty: ") + what + " has no level to choose", this);
  return true;
}

// Position and ID decide, names do not: renaming a level is no change, while 3,1 against 1,3 is.
bool LevelManagerBase::AreLevelOrdersEqual(const std::vector<LevelOrderIndex>& a,
                                           const std::vector<LevelOrderIndex>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].LevelID != b[i].LevelID) return false;
  return true;
}

// Leaves its result in two places: the scratch list, which the start-up choice reads right after
// the call, and the saved pending list, which ChangeToNextLevel draws from later.
void LevelManagerBase::CheckNewlyAddedOrNotPlayedLevelsAndSave(int toIndex) {
  auto& pending = _tempLevelOrderForNewlyAddedOrNotPlayedLevels;
  pending.clear();
  // toIndex is exclusive and a negative one means the whole order: 2 looks at positions 0 and 1. A
  // value past the end is cut to the size.
  const size_t end = toIndex < 0 ? levelOrder.size() : std::min(levelOrder.size(), static_cast<size_t>(toIndex));
  for (size_t i = 0; i < end; ++i) {
    const int32_t id = levelOrder[i].LevelID;
    if (IsExcluded(id) || IsLevelCompleted(id)) continue;
    pending.push_back(id);
  }
  AddNewOrOrderChangedLevels(pending);
}

int32_t LevelManagerBase::GetRandomLevelID() {
  if (GuardEmptyOrder("a random choice")) return _currentLevelID;
  auto& candidates = _tempLevelOrderForSelectingRandomLevel;
  candidates.clear();
  for (const LevelOrderIndex& entry : levelOrder)
    if (!Holds(excludedLevelIDsAfterGameFinished, entry.LevelID)) candidates.push_back(entry.LevelID);
  if (!candidates.empty())
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  return levelOrder[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(levelOrder.size())))].LevelID;
}

// Also avoids the level still current, so callers must choose before MakeCurrent changes it. With
// the order 3,1,7, current 7 and previous 1, only 3 remains.
int32_t LevelManagerBase::GetRandomLevelID(int32_t previousLevelID) {
  if (GuardEmptyOrder("a random choice")) return _currentLevelID;
  auto& candidates = _tempLevelOrderForSelectingRandomLevel;
  candidates.clear();
  for (const LevelOrderIndex& entry : levelOrder) {
    const int32_t id = entry.LevelID;
    if (id != previousLevelID && id != _currentLevelID && !IsExcluded(id)) candidates.push_back(id);
  }
  if (!candidates.empty())
    return candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  // With exclusions set, a dead end returns previousLevelID, because a draw from the full order
  // could yield an excluded level. Without them, the draw below may repeat the current level.
  if (!excludedLevelIDsAfterGameFinished.empty()) return previousLevelID;
  return levelOrder[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(levelOrder.size())))].LevelID;
}

// Searches from startIndex to the end, then wraps to the part before it: with the order 3,1,7 and
// 7 excluded, a start of 2 gives 3. When all are excluded, the first level is returned anyway.
int32_t LevelManagerBase::GetFirstNonExcludedLevelID(int startIndex) {
  if (GuardEmptyOrder("the search for a level that is not excluded")) return _currentLevelID;
  const int n = static_cast<int>(levelOrder.size());
  for (int i = std::max(startIndex, 0); i < n; ++i)
    if (!IsExcluded(levelOrder[static_cast<size_t>(i)].LevelID)) return levelOrder[static_cast<size_t>(i)].LevelID;
  if (startIndex <= 0) return levelOrder.front().LevelID;
  for (int i = 0; i < std::min(startIndex, n); ++i)
    if (!IsExcluded(levelOrder[static_cast<size_t>(i)].LevelID)) return levelOrder[static_cast<size_t>(i)].LevelID;
  return levelOrder.front().LevelID;
}

int32_t LevelManagerBase::NonExcludedFrom(int position) {
  const int32_t id = levelOrder[static_cast<size_t>(position)].LevelID;
  return IsExcluded(id) ? GetFirstNonExcludedLevelID(position) : id;
}

int32_t LevelManagerBase::GetLevelIDByLevelCounter() {
  if (GuardEmptyOrder("the level counter")) return _currentLevelID;
  const int32_t counter = GetLevelCounter();
  // Counter 1 is position 0, so 4 gives position 3. Zero has to be caught here, since counter - 1
  // would lie before the first level.
  if (counter < 1 || static_cast<size_t>(counter) > levelOrder.size()) {
    // The counter starts at 1 and only grows, but a hand-edited save may say
    // otherwise; going round the order still gives a level.
    engine::Debug::LogWarning("The level counter " + std::to_string(counter) + " is not a position in the level order",
                              this);
    return CalculateLevelIDByModeOperation();
  }
  return NonExcludedFrom(counter - 1);
}

int32_t LevelManagerBase::CalculateLevelIDByModeOperation() {
  if (GuardEmptyOrder("the level counter")) return _currentLevelID;
  const int32_t n = static_cast<int32_t>(levelOrder.size());
  const int32_t r = GetLevelCounter() % n;  // the sign of the counter, as the order wraps
  // The counter is one-based, so remainder 0 stands for the last place: with 5 levels, 7 gives
  // position 1 and 10 gives position 4. A negative remainder goes to the last place too, which
  // keeps the index in range.
  return NonExcludedFrom(r > 0 ? r - 1 : n - 1);
}

int32_t LevelManagerBase::ByCounterRule() {
  // The 64-bit cast keeps the comparison signed, so a negative counter is not taken for a huge
  // one.
  if (static_cast<int64_t>(levelOrder.size()) >= GetLevelCounter()) return GetLevelIDByLevelCounter();
  return CalculateLevelIDByModeOperation();
}

// Keeps the last level only if it stands at the same position in both orders: between 3,1,7 and
// 3,1,9,7, level 1 stays and level 7 does not. Nothing is stored here; the start-up choice saves
// the new order after a true result.
bool LevelManagerBase::OpenLastLevelIfPossible(bool openLevelImmediately,
                                               const std::vector<LevelOrderIndex>& previousLevelOrder) {
  if (previousLevelOrder.empty()) return false;
  const int32_t last = GetLastLevelID();
  int p = -1;
  for (size_t i = 0; i < previousLevelOrder.size(); ++i)
    if (previousLevelOrder[i].LevelID == last) {
      p = static_cast<int>(i);
      break;
    }
  const int q = FirstPosition(last);
  // An ID missing from both orders gives -1 twice and would pass as equal without the test of q.
  if (q < 0 || p != q) return false;
  _currentLevelID = levelOrder[static_cast<size_t>(p)].LevelID;
  if (openLevelImmediately) OpenCurrentLevel();
  return true;
}

// The order must not be empty. In 3,1,7, level 1 leads to 7 and 7 back to 3. An ID outside the
// order has position -1, so it leads to the first place. Testing against the last ID keeps the
// position plus one in range.
int32_t LevelManagerBase::NextInTheRound(int32_t id) {
  return NonExcludedFrom(id == levelOrder.back().LevelID ? 0 : FirstPosition(id) + 1);
}

void LevelManagerBase::MakeCurrent(int32_t id, Marks marks) {
  _currentLevelID = id;
  if (marks.last) SetLastLevelID(id);
  if (marks.random) SetLastRandomLevelID(id);
}

void LevelManagerBase::SettleOn(int32_t id, Marks marks, bool open) {
  MakeCurrent(id, marks);
  if (open) OpenCurrentLevel();
  // Saving the current order lets the next start-up find equal orders, unless the order changes
  // again.
  SetLevelOrder(levelOrder);
  SaveData();
}

void LevelManagerBase::MoveOn(int32_t id, Marks marks, bool open) {
  MakeCurrent(id, marks);
  SaveData();
  if (open) OpenCurrentLevel();
}

void LevelManagerBase::BeginWith(int32_t id, bool open) {
  SetLastLevelID(id);
  SetPreviousLevelID(id);
  SetLevelOrder(levelOrder);
  SaveData();
  _currentLevelID = id;
  if (open) OpenCurrentLevel();
}

// --- the two entry operations ------------------------------------------------------------

void LevelManagerBase::CheckLevelChangesAndChangeLevel(bool openLevelImmediately) {
  if (!HasSaveData()) return;
  if (startWithStartLevel) {
    BeginWith(startLevelID, true);  // whatever the caller asked: this level is the game
    return;
  }
  if (GuardEmptyOrder("the start-up selection")) return;

  if (IsFirstPlay()) {
    SetIsFirstPlay();
    BeginWith(levelOrder.front().LevelID, openLevelImmediately);
    return;
  }

  // The saved list itself; holding it keeps it alive should the saved order
  // become the current one below.
  const LevelOrderList previousOrder = GetLevelOrderFromSaveData();
  ClearNewOrOrderChangedLevelsFromSaveData();

  if (AreLevelOrdersEqual(levelOrder, previousOrder)) {
    _currentLevelID = GetLastLevelID();
    if (FirstPosition(_currentLevelID) < 0) {
      // A save from another build (or edited by hand) names a level this
      // build lacks: play the first one, and keep the save as it is.
      engine::Debug::LogWarning("The saved level " + std::to_string(_currentLevelID) +
                                    " is not in the level order; the first level of the order starts instead",
                                this);
      _currentLevelID = levelOrder.front().LevelID;
    }
    SaveData();
    OpenCurrentLevel();
    return;
  }

  const int32_t lastRandom = GetLastRandomLevelID();
  if (OpenLastLevelIfPossible(openLevelImmediately, previousOrder)) {
    SetLevelOrder(levelOrder);
    SaveData();
    return;
  }

  const bool open = openLevelImmediately;
  // A random mark of 0 or more means the first pass is over, so a level with a negative ID could
  // not record that.
  const bool firstPass = lastRandom < 0;
  const auto& pending = _tempLevelOrderForNewlyAddedOrNotPlayedLevels;
  if (!firstPass && !returnToStartWhenGameFinished) {
    // Pending levels first, then the level last chosen, else a new choice.
    CheckNewlyAddedOrNotPlayedLevelsAndSave(-1);
    if (!pending.empty()) {
      SettleOn(pending.front(), {.random = true}, open);
    } else if (FirstPosition(lastRandom) >= 0) {
      SettleOn(lastRandom, {.random = true}, open);
    } else if (!excludedLevelIDsAfterGameFinished.empty()) {
      SettleOn(GetRandomLevelID(), {.random = true}, open);
    } else {
      const int at = engine::Random::Range(0, static_cast<int>(levelOrder.size()));
      SettleOn(levelOrder[static_cast<size_t>(at)].LevelID, {.random = true}, open);
    }
  } else if (!firstPass) {
    // Going round the order: the counter places the player in the saved
    // order's round when the order did not shrink.
    if (!previousOrder.empty() && levelOrder.size() >= previousOrder.size()) {
      // n is the old size, checked above to be neither zero nor larger than the new one, so the
      // index stays in range: old size 3 and counter 5 give remainder 2 and position 1 of the new
      // order.
      const int32_t n = static_cast<int32_t>(previousOrder.size());
      const int32_t r = GetLevelCounter() % n;
      SettleOn(NonExcludedFrom(r > 0 ? r - 1 : n - 1), {.random = true}, open);
    } else {
      SettleOn(ByCounterRule(), {.random = true}, open);
    }
  } else if (!returnToStartWhenGameFinished) {
    const int32_t last = GetLastLevelID();
    const int lastAt = FirstPosition(last);
    if (lastAt >= 0) {
      // Stay on the level; the unplayed ones now ahead of it come next.
      CheckNewlyAddedOrNotPlayedLevelsAndSave(lastAt);
      // No marks are needed, since this already is the saved last level.
      SettleOn(last, {}, open);
    } else {
      CheckNewlyAddedOrNotPlayedLevelsAndSave(-1);
      if (!pending.empty()) {
        SettleOn(pending.front(), {.last = true}, open);
      } else {
        SettleOn(GetRandomLevelID(), {.random = true}, open);  // nothing left: the first pass ends
      }
    }
  } else {
    SettleOn(ByCounterRule(), {}, open);
  }
}

void LevelManagerBase::ChangeToNextLevel(bool changeLevelImmediately) {
  if (!HasSaveData() || GuardEmptyOrder("the next level")) return;
  const int32_t current = _currentLevelID;
  // The finished level is recorded before the choice; left in the pending list, it could be chosen
  // again at once.
  IncreaseLevelCounter();
  AddLevelToCompletedLevels(current);
  RemoveLevelFromNewOrOrderChangedLevels(current);
  SaveData();

  const int32_t lastRandom = GetLastRandomLevelID();
  // Read before SetPreviousLevelID overwrites it; the random choice at the end of the first pass
  // needs the older value.
  const int32_t previous = GetPreviousLevelID();
  const std::vector<int32_t>& pending = GetNewOrOrderChangedLevels();
  const bool open = changeLevelImmediately;
  SetPreviousLevelID(current);

  if (lastRandom >= 0) {
    if (returnToStartWhenGameFinished) {
      MoveOn(NextInTheRound(current), {.last = true, .random = true}, open);
    } else {
      MoveOn(!pending.empty() ? pending.front() : GetRandomLevelID(current), {.random = true}, open);
    }
    return;
  }
  if (!pending.empty()) {
    MoveOn(pending.front(), {.last = true}, open);
    return;
  }
  if (current == levelOrder.back().LevelID) {  // the first pass is complete
    if (returnToStartWhenGameFinished) {
      // Setting the random mark ends the first pass: later moves take the lastRandom branch above.
      MoveOn(NextInTheRound(current), {.last = true, .random = true}, open);
    } else {
      MoveOn(GetRandomLevelID(previous), {.random = true}, open);
    }
    return;
  }
  // In range, because a level at the last place was handled above. An ID outside the order gives
  // -1 and so starts at position 0.
  size_t at = static_cast<size_t>(FirstPosition(current) + 1);
  // Levels completed out of turn, such as pending ones, are passed over: in 3,1,7,9 with current 1
  // and 7 completed, 9 comes next.
  if (!returnToStartWhenGameFinished) {
    while (at < levelOrder.size() && IsLevelCompleted(levelOrder[at].LevelID)) ++at;
    if (at >= levelOrder.size()) {  // no uncompleted level follows: the first pass ends
      MoveOn(GetRandomLevelID(previous), {.random = true}, open);
      return;
    }
  }
  MoveOn(levelOrder[at].LevelID, {.last = true}, open);
}

namespace {
// The optional name is visited as a plain string, so an absent name written out and read back
// becomes an empty one; CreateLevelOrderText writes both as the bare ID.
const engine::RecordRegistration<LevelOrderIndex> kRegisterLevelOrderIndex(
    "LevelOrderIndex", [](engine::FieldVisitor& v, LevelOrderIndex& r) {
      v.Field("LevelID", r.LevelID);
      // A name given in a scene is present, if empty; only the text form and
      // code make entries without one.
      v.Property<std::string>(
          "LevelName", [&r] { return r.LevelName.value_or(std::string()); },
          [&r](const std::string& name) { r.LevelName = name; });
    });
}  // namespace

}  // namespace game
