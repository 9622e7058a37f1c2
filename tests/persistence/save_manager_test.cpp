/*
 * Runs SaveManager inside a real engine and checks what reaches the store file, what stays in
 * memory and what is logged. MakeStore creates the component and lets Awake load, create or set
 * aside a save; the helpers then read prefs.json from disk, apart from the running engine's own
 * view. Tests therefore put stored values in place before MakeStore, and those about a later run
 * restart the engine in between. Parameterized suites cover which operations write and how
 * unreadable entries are kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

#include "engine_fixture.h"
#include "persistence/helper.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/store.h"

using engine::GameObject;
using engine::KeyValueStore;
using game::Helper;
using game::SaveManager;
using game::SaveState;
using testing_support::EngineTest;

namespace {

// Adds to EngineTest the steps for starting a save store and for looking at its file from outside.
class SaveManagerTest : public EngineTest {
 protected:
  // A save store in the scene; `before` runs between creation and Awake.
  SaveManager* MakeStore(const std::function<void(SaveManager&)>& before = nullptr) {
    GameObject* go = GameObject::Create("SaveManager");
    // Awake waits while the object is inactive, which gives the callback time to set fields such
    // as preventSaving before the store loads. SetActive(true) below then triggers it.
    go->SetActive(false);
    auto* store = go->AddComponent<SaveManager>();
    if (before) before(*store);
    go->SetActive(true);
    return store;
  }
  // What the file on disk holds under `key` (empty when absent).
  std::string OnDisk(const std::string& key = SaveManager::kSaveKey) {
    // A fresh store object reads the file itself, so a change that exists only in the engine's
    // memory does not show. Read-only access keeps it from competing with the engine for the right
    // to write.
    const KeyValueStore disk((std::filesystem::path(_dataDir.path()) / "prefs.json").string(),
                             KeyValueStore::Access::ReadOnly);
    return disk.Get(key);
  }
  // Has no value when the entry cannot be read as a saved state.
  std::optional<SaveState> StoredState() { return SaveManager::ReadStored(OnDisk()); }
  // The fallback text equals no serialized state, so a comparison fails with a visible hint
  // instead of dereferencing an empty result.
  std::string StoredXml() { return Helper::Decrypt(OnDisk()).value_or("<unreadable>"); }
  std::string StorePath() const { return (std::filesystem::path(_dataDir.path()) / "prefs.json").string(); }
  // Shows values with their JSON types, which the text returned by OnDisk cannot: the number 5 and
  // the text "5" differ here. Malformed content gives a discarded value rather than an exception.
  nlohmann::json FileJson() const {
    std::ifstream in(StorePath());
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  }
  // The next run starts on a store file that holds `content`.
  void RestartOn(const std::string& content) {
    // Copied, because a reference into the engine would dangle after Shutdown.
    const engine::EngineConfig config = engine::Engine::Get().config();
    engine::Engine::Shutdown();
    // Written while no engine runs, so none can overwrite it. The temporary stream closes at the
    // end of the statement, and the content is complete before Create reads it.
    std::ofstream(StorePath()) << content;
    engine::Engine::Create(config);
  }
  SaveState NewSave() {
    SaveState s;
    s.LoadPreCreatedSaveState();
    return s;
  }
};

TEST_F(SaveManagerTest, FirstStartStoresAndLogsANewSave) {
  SaveManager* store = MakeStore();
  EXPECT_EQ(SaveManager::Instance.get(), store);
  EXPECT_EQ(log.Count("No save file found, creating a new one!"), 1);
  EXPECT_EQ(StoredXml(), Helper::Serialize(NewSave()));
  // A new save has no level order text, and an unset text is left out rather than written as an
  // empty element.
  EXPECT_EQ(StoredXml().find("levelOrderText"), std::string::npos);
  EXPECT_TRUE(store->IsFirstPlay());
  EXPECT_EQ(store->GetLevelCounter(), 1);
  EXPECT_EQ(store->GetLastRandomLevelID(), -1);
}

// Storing always covers the whole state, so completing level 2 also carries the earlier 300 to
// disk. The later 5 has no write after it and is lost: the new run shows 300, not 305.
TEST_F(SaveManagerTest, ANewRunContinuesFromTheStoredState) {
  SaveManager* store = MakeStore();
  store->IncreaseCurrencyAmount(300);
  store->AddLevelToCompletedLevels(2);
  store->IncreaseCurrencyAmount(5);  // not stored: no write follows
  Restart();
  // Drops the first run's message about creating a save, which would otherwise make the check
  // below fail.
  log.Clear();
  store = MakeStore();
  EXPECT_FALSE(log.Contains("No save file found"));
  EXPECT_EQ(store->state.currentCurrencyAmount, 300);
  EXPECT_TRUE(store->IsLevelCompleted(2));
  EXPECT_EQ(store->GetLevelCounter(), 1);
}

TEST_F(SaveManagerTest, ASecondStoreRemovesItselfAndLeavesTheFirstInCharge) {
  SaveManager* first = MakeStore();
  // Marks the first store's memory only. Had the second store loaded over it, the 77 would be
  // gone.
  first->state.currentCurrencyAmount = 77;
  // Keeps a reference to the object, not to the component, because the component is about to be
  // removed.
  engine::Ref<GameObject> secondObject = &MakeStore()->gameObject();
  // The removal takes effect during a frame, so the checks have to wait for one.
  Step();
  EXPECT_EQ(SaveManager::Instance.get(), first);
  EXPECT_EQ(first->state.currentCurrencyAmount, 77);
  ASSERT_TRUE(secondObject);  // the component goes, its object stays
  EXPECT_EQ(secondObject->GetComponent<SaveManager>(), nullptr);
}

// Which operations write the store. A money change made beforehand (never
// stored by itself) shows whether a write followed.
struct WriteCase {
  // Doubles as the test name suffix, so it has to be unique and without blanks.
  const char* name;
  std::function<void(SaveManager&)> op;
  // Whether the file has to change after op.
  bool writes;
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SaveManagerWrites : public SaveManagerTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SaveManagerWrites, WritesOnlyWhenItShould) {
  SaveManager* store = MakeStore();
  // Gives the cases something to find: level 1 is already completed and level 4 already pending.
  // Save then makes this the baseline on disk.
  store->state.completedLevels = {1};
  store->state.newOrOrderChangedLevels = {4};
  store->Save();
  const std::string before = OnDisk();
  // Leaves memory 10 ahead of the file. A write then changes the entry even when op itself alters
  // nothing, as with Save.
  store->IncreaseCurrencyAmount(10);
  GetParam().op(*store);
  EXPECT_EQ(OnDisk() != before, GetParam().writes);
  // A write has to carry the complete state, not just the field that op touched.
  if (GetParam().writes) {
    ASSERT_TRUE(StoredState());
    EXPECT_EQ(Helper::Serialize(*StoredState()), Helper::Serialize(store->state));
  }
}

// Several cases differ only in what the state holds: removing pending level 4 writes but 9 does
// not, and completing level 2 writes but 1 does not. Adding an empty list still writes, whereas
// clearing an empty one does not. One case passes the store its own levelOrder, so the argument
// and the target are the same list.
INSTANTIATE_TEST_SUITE_P(
    Operations, SaveManagerWrites,
    ::testing::Values(
        WriteCase{"Save", [](SaveManager& s) { s.Save(); }, true},
        WriteCase{"SaveSettings", [](SaveManager& s) { s.SaveSettings(); }, true},
        WriteCase{"SavePreCreatedData", [](SaveManager& s) { s.SavePreCreatedData(); }, true},
        WriteCase{"IncreaseCurrencyAmount", [](SaveManager& s) { s.IncreaseCurrencyAmount(1); }, false},
        WriteCase{"SetLastLevelID", [](SaveManager& s) { s.SetLastLevelID(3); }, true},
        WriteCase{"SetPreviousLevelID", [](SaveManager& s) { s.SetPreviousLevelID(3); }, true},
        WriteCase{"SetLastRandomLevelID", [](SaveManager& s) { s.SetLastRandomLevelID(3); }, true},
        WriteCase{"IncreaseLevelCounter", [](SaveManager& s) { s.IncreaseLevelCounter(); }, true},
        WriteCase{"SetIsFirstPlay", [](SaveManager& s) { s.SetIsFirstPlay(); }, false},
        WriteCase{"RemoveHeldPendingLevel", [](SaveManager& s) { s.RemoveLevelFromNewOrOrderChangedLevels(4); }, true},
        WriteCase{"RemoveMissingPendingLevel", [](SaveManager& s) { s.RemoveLevelFromNewOrOrderChangedLevels(9); },
                  false},
        WriteCase{"AddNoPendingLevels", [](SaveManager& s) { s.AddLevelsToNewOrOrderChangedLevels({}); }, true},
        WriteCase{"AddHeldPendingLevels", [](SaveManager& s) { s.AddLevelsToNewOrOrderChangedLevels({4}); }, true},
        WriteCase{"ClearPendingLevels", [](SaveManager& s) { s.ClearNewOrOrderChangedLevels(); }, true},
        WriteCase{"ClearNoPendingLevels",
                  [](SaveManager& s) {
                    // Empties the seeded list directly, without a write, so that the call below
                    // finds nothing to clear.
                    s.state.newOrOrderChangedLevels.clear();
                    s.ClearNewOrOrderChangedLevels();
                  },
                  false},
        WriteCase{"SetNewLevelOrder",
                  [](SaveManager& s) {
                    s.SetNewLevelOrder({{1, "A"}});
                  },
                  true},
        WriteCase{"SetNewLevelOrderToItsOwnList", [](SaveManager& s) { s.SetNewLevelOrder(s.state.levelOrder); }, true},
        WriteCase{"CompleteANewLevel", [](SaveManager& s) { s.AddLevelToCompletedLevels(2); }, true},
        WriteCase{"CompleteALevelAgain", [](SaveManager& s) { s.AddLevelToCompletedLevels(1); }, false},
        WriteCase{"Queries",
                  [](SaveManager& s) {
                    (void)s.IsLevelCompleted(1);
                    (void)s.GetLevelOrder();
                    (void)s.GetNewOrOrderChangedLevels();
                    (void)s.GetLevelCounter();
                  },
                  false}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, ListOperationsKeepEachIdOnceAndInOrder) {
  SaveManager* store = MakeStore();
  // The second 5 is dropped, leaving 5, 3. The next call skips the 3 already held and appends 8,
  // giving 5, 3, 8.
  store->AddLevelsToNewOrOrderChangedLevels({5, 3, 5});
  store->AddLevelsToNewOrOrderChangedLevels({3, 8});
  EXPECT_EQ(store->GetNewOrOrderChangedLevels(), (std::vector<int32_t>{5, 3, 8}));
  // Adding through the returned reference bypasses the duplicate check, so the list becomes 5, 3,
  // 8, 3.
  store->GetNewOrOrderChangedLevels().push_back(3);  // the live list
  store->RemoveLevelFromNewOrOrderChangedLevels(3);
  // Removal takes out the first match only: of 5, 3, 8, 3 the last 3 remains.
  EXPECT_EQ(store->state.newOrOrderChangedLevels, (std::vector<int32_t>{5, 8, 3}));
  store->AddLevelToCompletedLevels(2);
  store->AddLevelToCompletedLevels(2);
  EXPECT_EQ(store->state.completedLevels, (std::vector<int32_t>{2}));
}

// The amount may go below zero: 100 - 250 gives -150. One step past 2147483647 lands on
// -2147483648, for the money as well as for the level counter, and the counter's wrapped value
// also survives being stored and read back.
TEST_F(SaveManagerTest, MoneyHasNoBoundsAndWrapsAt32Bits) {
  SaveManager* store = MakeStore();
  store->IncreaseCurrencyAmount(100);
  EXPECT_EQ(store->IncreaseCurrencyAmount(-250), -150);
  store->state.currentCurrencyAmount = 2147483647;
  EXPECT_EQ(store->IncreaseCurrencyAmount(1), -2147483647 - 1);
  store->state.levelCounter = 2147483647;
  store->IncreaseLevelCounter();
  EXPECT_EQ(StoredState()->levelCounter, -2147483647 - 1);
}

TEST_F(SaveManagerTest, PreventSavingKeepsEverythingInMemory) {
  // The flag has to be set before Awake, which would otherwise store the new save at once.
  SaveManager* store = MakeStore([](SaveManager& s) { s.preventSaving = true; });
  EXPECT_EQ(log.Count("No save file found, creating a new one!"), 1);
  EXPECT_TRUE(store->IsFirstPlay());
  EXPECT_EQ(OnDisk(), "");

  // Saving is allowed just long enough to put an entry on disk that the blocked calls below could
  // change.
  store->preventSaving = false;
  store->Save();
  const std::string stored = OnDisk();
  store->preventSaving = true;
  // The setter still changes memory while its write is held back.
  store->SetLastLevelID(4);
  store->Save();
  EXPECT_EQ(store->GetLastLevelID(), 4);
  EXPECT_EQ(OnDisk(), stored);

  // Unlike the setter above, SavePreCreatedData does nothing at all under the flag: the 9 stays
  // instead of going back to the 1 of a new save.
  store->state.levelCounter = 9;
  store->SavePreCreatedData();
  EXPECT_EQ(store->GetLevelCounter(), 9);
  EXPECT_EQ(OnDisk(), stored);
}

TEST_F(SaveManagerTest, ResetSaveDeletesTheEntryButNotTheRecord) {
  SaveManager* store = MakeStore();
  store->state.currentCurrencyAmount = 40;
  store->ResetSave();
  EXPECT_FALSE(engine::Prefs::HasKey(SaveManager::kSaveKey));
  EXPECT_EQ(store->state.currentCurrencyAmount, 40);
  // The record outlived the reset, so the next save puts the same 40 back on disk.
  store->Save();
  EXPECT_EQ(StoredState()->currentCurrencyAmount, 40);

  // This time no save follows, so the next run finds no entry and starts with a new save and no
  // money.
  store->ResetSave();
  Restart();
  log.Clear();
  store = MakeStore();
  EXPECT_EQ(log.Count("No save file found, creating a new one!"), 1);
  EXPECT_EQ(store->state.currentCurrencyAmount, 0);
}

TEST_F(SaveManagerTest, AStoredXmlWithoutACounterReadsItAsZero) {
  // Stored before MakeStore, because Awake is what reads the entry.
  engine::Prefs::SetString(SaveManager::kSaveKey,
                           Helper::Encrypt("<SaveState><isFirstPlay>false</isFirstPlay></SaveState>"));
  SaveManager* store = MakeStore();
  // Absent fields take the record's defaults of 0, not the 1 and -1 of a new save. The entry
  // counts as found, so no new save is created.
  EXPECT_EQ(store->GetLevelCounter(), 0);
  EXPECT_EQ(store->GetLastRandomLevelID(), 0);
  EXPECT_FALSE(log.Contains("No save file found"));
}

// An entry that cannot be read is set aside, never overwritten.
struct UnreadableCase {
  const char* name;
  // Called inside the test body, so a case that swaps the key text does so only for the length of
  // that call.
  std::function<std::string()> stored;
  // A part of the logged line that tells this failure from the others.
  const char* reason;
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class UnreadableSave : public SaveManagerTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableSave, IsKeptAsideAndANewSaveStarts) {
  const std::string stored = GetParam().stored();
  engine::Prefs::SetString(SaveManager::kSaveKey, stored);
  SaveManager* store = MakeStore();

  EXPECT_TRUE(store->IsFirstPlay());
  EXPECT_EQ(StoredXml(), Helper::Serialize(NewSave()));
  // The old value is kept exactly as it was, so it could still be read with the right key text.
  EXPECT_EQ(OnDisk(SaveManager::kUnreadableKey), stored);
  // One line covers the whole event; the usual message about a new save does not come on top of
  // it.
  ASSERT_EQ(log.entries().size(), 1u);
  const std::string& line = log.entries()[0].message;
  EXPECT_NE(line.find("kept under the key save.unreadable"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  // The log may name the key and the reason, but neither the stored value nor the key text may
  // show up in it.
  EXPECT_EQ(line.find(stored), std::string::npos) << line;
  EXPECT_EQ(line.find(Helper::hash()), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnreadableSave,
    ::testing::Values(UnreadableCase{"NotBase64", [] { return std::string("this is not a save"); }, "not Base64"},
                      UnreadableCase{"WrongKeyText",
                                     [] {
                                       // Encrypts a well-formed state under another key text, so
                                       // the key is the only thing wrong with it.
                                       Helper::SetHash("the key text of another build");
                                       std::string s =
                                           Helper::Encrypt("<SaveState><levelCounter>12</levelCounter></SaveState>");
                                       // Has to happen before the store starts, or it would read
                                       // the entry without trouble.
                                       Helper::SetHash(std::nullopt);
                                       return s;
                                     },
                                     "does not decrypt"},
                      UnreadableCase{"NotASavedState",
                                     [] { return Helper::Encrypt("<Inventory><coins>5</coins></Inventory>"); },
                                     "not a saved state"},
                      UnreadableCase{"NotXml", [] { return Helper::Encrypt("levelCounter=12"); }, "not a saved state"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, AnUnreadableValueStaysAsItIsWhileSavingIsPrevented) {
  engine::Prefs::SetString(SaveManager::kSaveKey, "garbled");
  // Puts the entry into the file now: the store may not save in this test, and OnDisk looks only
  // at the file.
  engine::Prefs::Save();
  SaveManager* store = MakeStore([](SaveManager& s) { s.preventSaving = true; });
  EXPECT_TRUE(store->IsFirstPlay());
  EXPECT_EQ(OnDisk(), "garbled");
  EXPECT_EQ(OnDisk(SaveManager::kUnreadableKey), "");
  EXPECT_TRUE(log.Contains("it stays stored as it is"));
}

// With save.unreadable already taken, the value goes under the same key with .2 added, and the log
// names the key really used.
TEST_F(SaveManagerTest, ALaterUnreadableValueDoesNotReplaceAnEarlierOne) {
  engine::Prefs::SetString(SaveManager::kUnreadableKey, "first");
  engine::Prefs::SetString(SaveManager::kSaveKey, "second");
  MakeStore();
  EXPECT_EQ(OnDisk(SaveManager::kUnreadableKey), "first");
  EXPECT_EQ(OnDisk(std::string(SaveManager::kUnreadableKey) + ".2"), "second");
  EXPECT_TRUE(log.Contains("kept under the key save.unreadable.2"));
}

// Values of the store that are not text are never written over either: not
// when they hold the unreadable key, nor when they are the save itself.
TEST_F(SaveManagerTest, EntriesThatAreNotTextAreKeptAside) {
  struct Case {
    const char* file;
    // Keys and the JSON values expected under them once the store has started.
    std::map<std::string, nlohmann::json> kept;
  };
  // In the first case the number 5 occupies save.unreadable and stays a number, so the garbled
  // text moves on to save.unreadable.2. In the second the save itself is an array, which is kept
  // as its JSON text, "[7]".
  const Case cases[] = {
      {R"({"save": "garbled", "save.unreadable": 5})", {{"save.unreadable", 5}, {"save.unreadable.2", "garbled"}}},
      {R"({"save": [7]})", {{"save.unreadable", "[7]"}}},
  };
  for (const Case& c : cases) {
    RestartOn(c.file);
    MakeStore();
    // The raw file is needed here, since the check has to tell a number from text.
    const nlohmann::json file = FileJson();
    for (const auto& [key, value] : c.kept) EXPECT_EQ(file[key], value) << c.file << " " << key;
    EXPECT_EQ(StoredXml(), Helper::Serialize(NewSave())) << c.file;
  }
}

// A second game on the folder cannot write: the unreadable save stays where
// it is, and the log says so rather than claiming it was kept aside.
TEST_F(SaveManagerTest, AnUnreadableSaveStaysAsItIsWhenTheStoreCannotBeWritten) {
  const engine::EngineConfig config = engine::Engine::Get().config();
  // The running engine has to let go of the file first, so that firstGame can take it.
  engine::Engine::Shutdown();
  std::ofstream(StorePath()) << R"({"save": "garbled"})";
  // Opened before the engine comes back and alive until the test ends, so the engine's own store
  // finds the file already held for writing.
  const KeyValueStore firstGame(StorePath());
  engine::Engine::Create(config);
  SaveManager* store = MakeStore();
  EXPECT_TRUE(store->IsFirstPlay());
  EXPECT_TRUE(log.Contains("it stays stored as it is"));
  EXPECT_FALSE(log.Contains("kept under the key"));
  // The file still holds the one entry: no new save and no copy under another key.
  EXPECT_EQ(FileJson(), nlohmann::json::parse(R"({"save": "garbled"})"));
  // Ends the engine while firstGame still holds the file; firstGame itself goes when the body
  // returns.
  engine::Engine::Shutdown();
}

}  // namespace
