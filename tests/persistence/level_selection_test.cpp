/*
 * Checks which level opens at a start and after a completed level, across several runs that share
 * the same stored data. A fixture plays runs as a script: each start restarts the engine if
 * needed, builds a SaveManager and a configured manager, and lets it choose, while a recording
 * manager notes what it opens. The choice depends on the saved state (last and previous level,
 * counter, completed and pending levels) and on how the order differs from the saved one.
 * Progressions with one possible outcome are compared whole, and random choices are checked by
 * their limits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "persistence/level_manager.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"

using engine::GameObject;
using game::LevelManager;
using game::LevelOrderIndex;
using game::SaveManager;
using game::SaveState;
using testing_support::EngineTest;

namespace {

// Notes every level it opens.
class RecordingLevelManager : public LevelManager {
 public:
  // Null until the fixture hands over its list, so a manager that was given none still works and
  // simply records nothing.
  std::vector<int32_t>* opened = nullptr;
  void OpenCurrentLevel() override {
    // Noted before the level is really opened, so the ID counts as opened even if the base class
    // then finds nothing to show.
    if (opened) opened->push_back(CurrentLevelID());
    LevelManager::OpenCurrentLevel();
  }
};

// The defaults describe a plain game: random levels after the first pass, nothing excluded and no
// forced start level.
struct RunOptions {
  bool returnToStart = false;
  std::vector<int32_t> excluded;
  std::optional<int32_t> startLevel;
};
RunOptions ReturnToStart(std::vector<int32_t> excluded = {}) {
  RunOptions o;
  o.returnToStart = true;
  o.excluded = std::move(excluded);
  return o;
}
RunOptions Excluding(std::vector<int32_t> excluded, std::optional<int32_t> startLevel = std::nullopt) {
  RunOptions o;
  o.excluded = std::move(excluded);
  o.startLevel = startLevel;
  return o;
}

std::vector<LevelOrderIndex> Order(const std::string& text) {
  std::vector<LevelOrderIndex> order;
  std::string error;
  EXPECT_TRUE(game::LevelManagerBase::ParseLevelOrderText(text, order, error)) << error;
  return order;
}

class LevelSelectionTest : public EngineTest {
 protected:
  // One start of the game with `order`, on the data of the runs before it.
  void StartGame(const std::string& order, const RunOptions& setup = {}) {
    // An existing manager means that an earlier run took place. Restarting drops its objects but
    // keeps the stored data, which is what makes this the next start of the same game.
    if (manager) Restart();
    GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    GameObject* go = GameObject::Create("LevelManager");
    // Inactive until the order and options are set, so the manager wakes with its final
    // configuration.
    go->SetActive(false);
    manager = go->AddComponent<RecordingLevelManager>();
    // The list belongs to the fixture and outlives the managers, so it runs on across restarts.
    manager->opened = &opened;
    manager->levelOrder = Order(order);
    manager->SetReturnToStartWhenGameFinished(setup.returnToStart);
    manager->SetExcludedLevelIDs(setup.excluded);
    if (setup.startLevel) manager->SetStartWithStartLevel(true, *setup.startLevel);
    go->SetActive(true);
    manager->CheckLevelChangesAndChangeLevel(true);
  }
  // Completes the current level; returns the one opened next.
  int32_t Next() {
    manager->ChangeToNextLevel(true);
    // The last entry may be an old one: if this step opened nothing, the result is the level
    // opened before it. Zero means that nothing has been opened at all.
    return opened.empty() ? 0 : opened.back();
  }
  // Runs "start ORDER" and "next" steps.
  void Play(const std::vector<std::string>& steps, const RunOptions& setup) {
    for (const std::string& step : steps) {
      if (step == "next") {
        Next();
      } else {
        // Catches a misspelt step. The assertion leaves only this helper, so the calling test goes
        // on and fails at its own checks too.
        ASSERT_EQ(step.rfind("start ", 0), 0u) << step;
        StartGame(step.substr(6), setup);
      }
    }
  }
  // Looked up on each call, because a restart replaces the SaveManager and an older reference
  // would dangle.
  SaveState& saved() { return SaveManager::Instance->state; }

  std::vector<int32_t> opened;
  RecordingLevelManager* manager = nullptr;
};

// Progressions whose every step is determined.
struct Scenario {
  // "opens" has one entry for each start and each "next" in the steps, so a start followed by
  // three steps lists four levels.
  const char* name;
  RunOptions setup;
  std::vector<std::string> steps;
  std::vector<int32_t> opens;
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const Scenario& c, std::ostream* os) { *os << c.name; }

class Progression : public LevelSelectionTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Progression, OpensTheLevelsInTurn) {
  Play(GetParam().steps, GetParam().setup);
  EXPECT_EQ(opened, GetParam().opens);
}

const std::string N = "next";

// With three levels the random choice is forced, since leaving out the previous and the current
// one leaves a single candidate. Exclusions do not count in the first pass: with 1 excluded and
// return to start set, 1, 2 and 3 are all opened, and then the order wraps to 2 and alternates 2,
// 3. When the order changes between starts, the outcome depends on whether the current level is
// still there: after 1, 2 and a start with "1,3", level 2 is gone and 3 opens in its place.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Progression,
    ::testing::Values(
        // After 3 only 1 is neither the previous level (2) nor the current one.
        Scenario{"FirstPassThenTheOnlyOtherLevel", {}, {"start 1,2,3", N, N, N}, {1, 2, 3, 1}},
        Scenario{
            "ReturnToStartSkipsExcludedLevels", ReturnToStart({1}), {"start 1,2,3", N, N, N, N, N}, {1, 2, 3, 2, 3, 2}},
        Scenario{
            "ExclusionsOnlyCountAfterTheFirstPass", Excluding({2}), {"start 1,2,3", N, N, N, N, N}, {1, 2, 3, 1, 3, 1}},
        Scenario{"ReturnToStartCountsExclusionsOnlyAfterTheFirstPass",
                 ReturnToStart({2}),
                 {"start 1,2,3", N, N, N, N},
                 {1, 2, 3, 1, 3}},
        Scenario{"AnUnchangedOrderReopensTheLevel", {}, {"start 1,2,3", N, "start 1,2,3", N}, {1, 2, 2, 3}},
        Scenario{"ALevelAppendedAtTheEndFollows", {}, {"start 1,2,3", N, N, "start 1,2,3,4", N}, {1, 2, 3, 3, 4}},
        Scenario{"ALevelInsertedAheadIsPlayedNext", {}, {"start 1,2,3", N, N, "start 4,1,2,3", N}, {1, 2, 3, 3, 4}},
        Scenario{"TheCurrentLevelRemovedGoesToTheNextUnplayed", {}, {"start 1,2,3", N, "start 1,3", N}, {1, 2, 3, 1}},
        Scenario{"TheStartLevelOpensAtEveryStart", Excluding({}, 2), {"start 1,2,3", N, "start 1,2,3"}, {2, 3, 2}},
        Scenario{"AfterTheFirstPassAReorderedOrderResumesTheLastRandomLevel",
                 {},
                 {"start 1,2,3", N, N, N, "start 3,1,2"},
                 {1, 2, 3, 1, 1}},
        Scenario{
            "AfterTheFirstPassANewLevelComesFirst", {}, {"start 1,2,3", N, N, N, "start 4,1,2,3"}, {1, 2, 3, 1, 4}},
        // Counter 7 on a saved order of three: position (7 mod 3) - 1 = 0 of the new order.
        Scenario{"ReturnToStartGoesByTheCounterWhenTheOrderGrew",
                 ReturnToStart(),
                 {"start 1,2,3", N, N, N, N, N, N, "start 8,9,1,2,3"},
                 {1, 2, 3, 1, 2, 3, 1, 8}},
        Scenario{"ReturnToStartByTheCounterSkipsAnExcludedLevel",
                 ReturnToStart({8}),
                 {"start 1,2,3", N, N, N, N, N, N, "start 8,9,1,2,3"},
                 {1, 2, 3, 1, 2, 3, 1, 9}},
        // Counter 2: the second level of the new order, whatever was played.
        Scenario{"ReturnToStartInTheFirstPassGoesByTheCounter",
                 ReturnToStart(),
                 {"start 1,2,3", N, "start 5,1,2,3"},
                 {1, 2, 1}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, TheFirstStartOpensTheFirstLevelAndStoresTheOrder) {
  StartGame("5_Reef,6,7");
  EXPECT_EQ(opened, (std::vector<int32_t>{5}));
  EXPECT_FALSE(saved().isFirstPlay);
  EXPECT_EQ(saved().lastLevelID, 5);
  EXPECT_EQ(saved().previousLevelID, 5);
  ASSERT_EQ(saved().levelOrder.size(), 3u);
  EXPECT_EQ(saved().levelOrder[0].LevelName, std::optional<std::string>("Reef"));
  // Reads the stored text instead of the state in memory, which proves that the first start was
  // written out and not just set.
  const auto stored = SaveManager::ReadStored(engine::Prefs::GetString(SaveManager::kSaveKey));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->isFirstPlay);
  EXPECT_EQ(stored->levelOrder.size(), 3u);
}

// The selection makes the saved order the manager's own list: an order read
// back from its text form afterwards is the saved one, and the next save
// stores it.
TEST_F(LevelSelectionTest, TheSavedOrderFollowsTheOrderReadFromItsText) {
  const auto ids = [](const std::vector<LevelOrderIndex>& order) {
    std::vector<int32_t> out;
    for (const LevelOrderIndex& entry : order) out.push_back(entry.LevelID);
    return out;
  };
  StartGame("1_Bay,2,3");
  // Changes the text alone. The following call rebuilds the list, and the saved order shows the
  // result without a new selection because both are the same list.
  manager->UpdateLevelOrderText("3,1_Bay,2");
  manager->UpdateLevelOrderFromLevelOrderText();
  EXPECT_EQ(ids(saved().levelOrder), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_TRUE(saved().levelOrder.IsSameList(manager->LevelOrder()));

  // Completing a level saves, which is when the changed order reaches the stored data.
  Next();
  const auto stored = SaveManager::ReadStored(engine::Prefs::GetString(SaveManager::kSaveKey));
  ASSERT_TRUE(stored);
  EXPECT_EQ(ids(stored->levelOrder), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(stored->levelOrder[1].LevelName, std::optional<std::string>("Bay"));
}

TEST_F(LevelSelectionTest, ANewLevelAheadOfThePlayerIsPlayedThenTheFirstPassEnds) {
  Play({"start 1,2,3", N, N, "start 4,1,2,3"}, {});
  // The start itself reopens 3, the level the player was on. The new level 4 waits in the pending
  // list until 3 is completed.
  EXPECT_EQ(manager->CurrentLevelID(), 3);
  EXPECT_EQ(saved().newOrOrderChangedLevels, (std::vector<int32_t>{4}));
  EXPECT_EQ(Next(), 4);
  // A negative value means that no random level has been chosen yet, so the first pass is still
  // running while 4 is played.
  EXPECT_LT(saved().lastRandomLevelID, 0);
  const int32_t after = Next();  // nothing uncompleted follows 4
  // 4 was just completed and 3 came before it, so neither is a candidate and the choice is between
  // 1 and 2.
  EXPECT_TRUE(after == 1 || after == 2) << after;
  EXPECT_EQ(saved().lastRandomLevelID, after);
  // The counter starts at 1 and goes up with each completed level: four steps were taken, so it is
  // 5.
  EXPECT_EQ(saved().levelCounter, 5);
  EXPECT_EQ(saved().completedLevels, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(LevelSelectionTest, AnUnchangedOrderDropsThePendingLevels) {
  Play({"start 1,2,3", N, N, "start 4,1,2,3"}, {});
  ASSERT_EQ(saved().newOrOrderChangedLevels, (std::vector<int32_t>{4}));
  // The start above already stored "4,1,2,3", so this time the order counts as unchanged. Level 4
  // is then no longer pending, in memory or in the store.
  StartGame("4,1,2,3");
  EXPECT_EQ(opened.back(), 3);
  EXPECT_TRUE(saved().newOrOrderChangedLevels.empty());
  EXPECT_TRUE(
      SaveManager::ReadStored(engine::Prefs::GetString(SaveManager::kSaveKey))->newOrOrderChangedLevels.empty());
}

TEST_F(LevelSelectionTest, RandomChoicesAvoidOnlyTheLevelJustCompleted) {
  StartGame("1,2,3,4");
  // Opens 2, 3 and 4 and so reaches the end of the first pass. The steps in the loop below are
  // random from the first one on.
  for (int i = 0; i < 3; ++i) Next();
  std::set<int32_t> seen;
  // Sixty draws make it practically certain that all four levels turn up if the choice is even.
  for (int i = 0; i < 60; ++i) {
    const int32_t completed = manager->CurrentLevelID();
    const int32_t next = Next();
    EXPECT_NE(next, completed);
    EXPECT_EQ(saved().previousLevelID, completed);
    EXPECT_EQ(saved().lastRandomLevelID, next);
    seen.insert(next);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(LevelSelectionTest, AfterTheFirstPassAnUnchangedOrderReopensTheLastLevelOfThePass) {
  StartGame("1,2,3");
  for (int i = 0; i < 5; ++i) Next();
  // Random levels are kept in lastRandomLevelID, so after three of them lastLevelID still names
  // the end of the first pass.
  EXPECT_EQ(saved().lastLevelID, 3);
  StartGame("1,2,3");
  EXPECT_EQ(opened.back(), 3);
  // The added level does not move 3 from its place, so the start goes on from 3 instead of jumping
  // to 4.
  StartGame("1,2,3,4");  // 3 kept its place: reopened as well
  EXPECT_EQ(opened.back(), 3);
}

// A save that names a level this build lacks (another build's, or edited by
// hand) starts the first level of the order, says so once and stays as it is.
TEST_F(LevelSelectionTest, ASavedLevelThatIsNotInTheOrderStartsTheFirstLevel) {
  // Besides an ordinary unknown ID, the smallest 32-bit value is tried, where careless arithmetic
  // on the ID would overflow.
  for (const int32_t missing : {999, std::numeric_limits<int32_t>::min()}) {
    StartGame("1,2,3");
    Next();
    saved().lastLevelID = missing;
    // The next start reads the store, so the edited state has to be written before it can have an
    // effect.
    SaveManager::Instance->Save();
    opened.clear();
    log.Clear();
    StartGame("1,2,3");
    EXPECT_EQ(opened, (std::vector<int32_t>{1})) << missing;
    EXPECT_EQ(log.Count("The saved level " + std::to_string(missing) + " is not in the level order"), 1);
    // The fallback opens level 1 without writing it into the save, so a build that does have the
    // missing level could still resume there.
    EXPECT_EQ(saved().lastLevelID, missing);
    EXPECT_EQ(saved().levelCounter, 2) << "the rest of the save is kept";
    // The next round must begin as a first play. Without this it would start from the broken save
    // of the round before.
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
  }
}

// The helpers on orders and exclusions of their own.
class SelectionHelpers : public LevelSelectionTest {
 protected:
  // Passes the current level as the start level, which opens it whatever earlier calls left in the
  // saved data.
  void Use(const std::string& order, std::vector<int32_t> excluded, int32_t current) {
    StartGame(order, Excluding(std::move(excluded), current));
  }
};

TEST_F(SelectionHelpers, FirstNonExcludedLevelSearchesOnThenFromTheStart) {
  struct Case {
    std::vector<int32_t> excluded;
    int start;
    int32_t expected;
  };
  // The start is a position in the order 5, 6, 7, 8. With 7 and 8 excluded, a search from position
  // 2 finds nothing up to the end, wraps round and gives 5. If all are excluded the first level is
  // returned. Positions outside the order are allowed: from -3 the search begins at the front and
  // skips the excluded 5 to reach 6, and from 9 it wraps to 5.
  const Case cases[] = {
      {{7, 8}, 2, 5}, {{5, 6, 7, 8}, 2, 5}, {{}, 2, 7},   {{7}, 2, 8},
      {{5}, 0, 6},    {{5, 6, 7, 8}, 0, 5}, {{5}, -3, 6}, {{6}, 9, 5},
  };
  for (const Case& c : cases) {
    Use("5,6,7,8", c.excluded, 5);
    EXPECT_EQ(manager->GetFirstNonExcludedLevelID(c.start), c.expected) << "from " << c.start;
  }
}

TEST_F(SelectionHelpers, RandomLevelWithNoCandidateLeft) {
  Use("5,6,7", {7}, 6);
  // The current level is 6, the previous one 5 and 7 is excluded, so no candidate is left.
  EXPECT_EQ(manager->GetRandomLevelID(5), 5);  // with exclusions: the previous level
  Use("5,6", {}, 6);
  std::set<int32_t> seen;
  for (int i = 0; i < 40; ++i) seen.insert(manager->GetRandomLevelID(5));
  EXPECT_EQ(seen, (std::set<int32_t>{5, 6}));  // without: any level, the current one too
  // The set still holds 5 and 6 from above, so 7 is what these draws have to add. With all levels
  // excluded, the exclusions no longer restrict the choice.
  Use("5,6,7", {5, 6, 7}, 6);
  for (int i = 0; i < 20; ++i) seen.insert(manager->GetRandomLevelID());
  EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7}));
}

TEST_F(SelectionHelpers, OrdersAreEqualByTheirIdsAlone) {
  using game::LevelManagerBase;
  // Names are ignored, but the sequence and the length both count.
  EXPECT_TRUE(LevelManagerBase::AreLevelOrdersEqual(Order("1_A,2"), Order("1,2_B")));
  EXPECT_FALSE(LevelManagerBase::AreLevelOrdersEqual(Order("1,2"), Order("2,1")));
  EXPECT_FALSE(LevelManagerBase::AreLevelOrdersEqual(Order("1,2"), Order("1,2,3")));
}

TEST_F(SelectionHelpers, TheCounterPicksAPositionEvenOutsideTheOrder) {
  Use("5,6,7", {6}, 5);
  struct Case {
    int32_t counter;
    int32_t byCounter;
    int32_t byModulo;
  };
  // Counter 2 means the second level, which is the excluded 6, so the search moves on to 7.
  // Counter 4 gives position (4 mod 3) - 1 = 0 and so level 5. Counter 3 has remainder 0, one
  // before the front, and that stands for the last level, 7. Zero and negative counters must still
  // give a level of the order.
  const Case cases[] = {{1, 5, 5}, {2, 7, 7}, {3, 7, 7}, {4, 5, 5}, {8, 7, 7}, {0, 7, 7}, {-1, 7, 7}};
  for (const Case& c : cases) {
    // Both helpers take the counter from the saved state, so setting it there is enough and no
    // levels need to be played.
    saved().levelCounter = c.counter;
    EXPECT_EQ(manager->GetLevelIDByLevelCounter(), c.byCounter) << c.counter;
    EXPECT_EQ(manager->CalculateLevelIDByModeOperation(), c.byModulo) << c.counter;
  }
  EXPECT_TRUE(log.Contains("The level counter 0 is not a position in the level order"));
}

TEST_F(LevelSelectionTest, AnEmptyOrderOrAMissingStoreOpensNothing) {
  StartGame("");
  Next();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("The level order is empty"));
  // A step with nothing to open does not count as a completed level, so the counter keeps its
  // first value.
  EXPECT_EQ(saved().levelCounter, 1);

  // The second half has an order but no SaveManager. Both entry points must then report it and
  // leave without opening a level.
  Restart();
  GameObject* go = GameObject::Create("LevelManager");
  auto* lonely = go->AddComponent<RecordingLevelManager>();
  lonely->opened = &opened;
  lonely->levelOrder = Order("1,2");
  lonely->CheckLevelChangesAndChangeLevel(true);
  lonely->ChangeToNextLevel(true);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.Contains("There is no SaveManager in the scene"));
}

}  // namespace
