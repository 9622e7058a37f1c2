/*
 * Checks how the level manager reads and writes its order text, gathers Level objects and opens
 * the current level, as objects in one scene or as scenes by build index. The text tests run
 * without an engine, and the others build a manager in code, in a scene builder or from scene
 * text. A manager takes in its levels and settings when it wakes, so most tests set it up on an
 * inactive object and activate it last. Opening a level also needs a SaveManager, because the
 * selection works on the saved state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "persistence/level.h"
#include "persistence/level_manager.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/serialization/scene_file.h"

using engine::GameObject;
using game::Level;
using game::LevelManager;
using game::LevelManagerBase;
using game::LevelOrderIndex;
using testing_support::EngineTest;

namespace {

// Turns the entries into plain pairs that can be compared and printed. The name stays optional, so
// a missing name and an empty one remain different here.
std::vector<std::pair<int32_t, std::optional<std::string>>> Entries(const std::vector<LevelOrderIndex>& order) {
  std::vector<std::pair<int32_t, std::optional<std::string>>> out;
  for (const auto& e : order) out.emplace_back(e.LevelID, e.LevelName);
  return out;
}

class LevelManagerTest : public EngineTest {
 protected:
  // A manager with Level objects of these IDs under it (inactive ones too).
  LevelManager* MakeManager(const std::vector<int32_t>& levelIDs, bool useWithScenes = false,
                            const std::string& name = "LevelManager") {
    GameObject* go = GameObject::Create(name);
    // Keeps the manager from waking until its levels and fields are in place. Waking it earlier
    // would make it collect levels before they exist.
    go->SetActive(false);
    for (int32_t id : levelIDs) {
      // The levels hang under the manager's own object, which is where it looks for them when no
      // levels container is set.
      GameObject* level = GameObject::Create("Level" + std::to_string(id), &go->transform());
      level->AddComponent<Level>()->SetLevelID(id);
    }
    auto* manager = go->AddComponent<LevelManager>();
    manager->useWithScenes = useWithScenes;
    go->SetActive(true);
    return manager;
  }
};

TEST(LevelOrderText, WritesIdsWithTheirNames) {
  struct Manager : LevelManager {
  } m;
  m.levelOrder = {{3, "Beach"}, {1, std::nullopt}, {7, "Ice"}, {1, ""}, {-2, "Deep"}};
  // A missing name and an empty one both write the bare ID, without an underscore. Repeated and
  // negative IDs are written as they stand.
  EXPECT_EQ(m.CreateLevelOrderText(), "3_Beach,1,7_Ice,1,-2_Deep");
  EXPECT_EQ(m.LevelOrderText(), "3_Beach,1,7_Ice,1,-2_Deep");
  m.levelOrder.clear();
  EXPECT_EQ(m.CreateLevelOrderText(), "");
}

TEST(LevelOrderText, ReadsPiecesSplitAtCommasAndUnderscores) {
  struct Case {
    std::string text;
    std::vector<std::pair<int32_t, std::optional<std::string>>> entries;
  };
  // Empty pieces are skipped at both separators, so "3_Beach,,1" has two entries and "1__Reef" is
  // named "Reef". Pieces after the name are dropped, which makes "4_Deep_Sea" just "Deep". Spaces
  // around a number and a single plus sign are accepted, and a text with no entries is valid and
  // gives an empty order.
  const Case cases[] = {
      {"3_Beach,,1", {{3, "Beach"}, {1, std::nullopt}}},
      {"4_Deep_Sea", {{4, "Deep"}}},
      {" +5 ,-2_x,", {{5, std::nullopt}, {-2, "x"}}},
      {"1__Reef", {{1, "Reef"}}},
      {"", {}},
      {",,", {}},
  };
  for (const Case& c : cases) {
    std::vector<LevelOrderIndex> order;
    std::string error;
    ASSERT_TRUE(LevelManagerBase::ParseLevelOrderText(c.text, order, error)) << c.text << ": " << error;
    EXPECT_EQ(Entries(order), c.entries) << c.text;
  }
  // One bad entry fails the whole text, even after a good one as in "1,a_b". 2147483648 is one
  // more than a 32-bit ID can hold.
  for (const std::string bad : {"x", "_", "1,_,2", "1,a_b", "2147483648", "1.5", "++1", "+-1", "1 2"}) {
    // Starts with an entry so that a failed parse can be seen to leave the caller's list alone.
    std::vector<LevelOrderIndex> order{{9, "kept"}};
    std::string error;
    EXPECT_FALSE(LevelManagerBase::ParseLevelOrderText(bad, order, error)) << bad;
    EXPECT_EQ(order.size(), 1u) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(LevelManagerTest, TheTextKeepsOnlyRegisteredLevelsAndABadTextChangesNothing) {
  LevelManager* withLevels = MakeManager({1, 2});
  // This call sets the text alone. The order changes when the next call parses it, and 9 is
  // dropped there because no Level has that ID.
  withLevels->UpdateLevelOrderText("1,9,2_Reef");
  withLevels->UpdateLevelOrderFromLevelOrderText();
  EXPECT_EQ(Entries(withLevels->levelOrder), (decltype(Entries({})){{1, std::nullopt}, {2, "Reef"}}));

  withLevels->UpdateLevelOrderText("2,oops");
  withLevels->UpdateLevelOrderFromLevelOrderText();
  // The readable 2 at the front is not applied either: the order still has the two entries from
  // the step above.
  EXPECT_EQ(withLevels->levelOrder.size(), 2u);
  EXPECT_TRUE(log.Contains("The level order text cannot be read: the entry 'oops' does not start with a level ID"));

  // Clears the first manager away, since a second one in the same engine would remove itself.
  Restart();
  LevelManager* empty = MakeManager({});
  empty->UpdateLevelOrderText("1,9,2");
  empty->UpdateLevelOrderFromLevelOrderText();
  // With no registered levels there is nothing to filter by, so the unknown IDs stay in.
  EXPECT_EQ(empty->levelOrder.size(), 3u);
}

TEST_F(LevelManagerTest, CollectsLevelsInHierarchyOrderAndOpensTheCurrentOne) {
  GameObject* container = GameObject::Create("Levels");
  GameObject* a = GameObject::Create("A", &container->transform());
  a->AddComponent<Level>()->SetLevelID(2);
  GameObject* b = GameObject::Create("B", &a->transform());
  b->SetActive(false);
  b->AddComponent<Level>()->SetLevelID(1);
  GameObject* c = GameObject::Create("C", &container->transform());
  c->AddComponent<Level>()->SetLevelID(3);

  GameObject* go = GameObject::Create("LevelManager");
  go->SetActive(false);
  auto* manager = go->AddComponent<LevelManager>();
  manager->levelsContainer = &container->transform();
  manager->levelOrder = {{3, std::nullopt}, {1, std::nullopt}};
  manager->SetStartWithStartLevel(true, 3);
  go->SetActive(true);
  EXPECT_EQ(manager->LevelOrderText(), "3,1");
  // The walk goes depth first, a parent before its children: A (2), then its child B (1), then C
  // (3). That B is inactive does not hide it.
  ASSERT_EQ(manager->Levels().size(), 3u);
  EXPECT_EQ(manager->Levels()[0]->LevelID(), 2);
  EXPECT_EQ(manager->Levels()[1]->LevelID(), 1);
  EXPECT_EQ(manager->Levels()[2]->LevelID(), 3);

  GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
  manager->CheckLevelChangesAndChangeLevel(true);
  // Level 3 is on C, so C is left active and the other levels are switched off, although A was
  // active before.
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(c->activeSelf());

  manager->SetStartWithStartLevel(true, 42);  // no such level: the levels stay as they are
  manager->CheckLevelChangesAndChangeLevel(true);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_TRUE(log.Contains("No registered level has the ID 42"));
}

TEST_F(LevelManagerTest, WithScenesTheLevelIdIsTheBuildIndex) {
  GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
  LevelManager* manager = MakeManager({}, true);
  EXPECT_TRUE(manager->gameObject().survivesSceneLoads());
  const int scenes = engine::SceneManager::sceneCountInBuildSettings();
  const std::string active = engine::SceneManager::GetActiveScene().name();
  // Valid build indices end at scenes - 1, so this one can never be loaded, whatever the length of
  // the build list.
  manager->SetStartWithStartLevel(true, scenes + 2);
  manager->CheckLevelChangesAndChangeLevel(true);
  Step();
  EXPECT_TRUE(log.Contains("Current Level Is Not In The Build Settings! LevelID => " + std::to_string(scenes + 2)));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), active);
}

// A level scene opened on its own (a designer's run of one file) has a
// manager that serves it: that level is current, so that "next" and "again"
// go where they go in the game. The start-up scene's manager waits for its
// own choice.
TEST_F(LevelManagerTest, AManagerThatWakesInALevelSceneServesThatLevel) {
  // With scenes in use the current ID is the build index of the scene the manager wakes in, so 3
  // gives 3 and 0 gives 0. Without them the index means nothing, and the ID stays 0 even in scene
  // 3.
  const struct {
    int buildIndex;
    bool useWithScenes;
    int32_t current;
  } cases[] = {{3, true, 3}, {0, true, 0}, {3, false, 0}};
  const std::vector<std::string> scenes = engine::Engine::Get().buildSettings().scenes;
  ASSERT_GT(scenes.size(), 3u);
  for (const auto& c : cases) {
    // Removes the manager of the case before, which would otherwise remain the instance and make
    // the new one remove itself.
    Restart();
    engine::SceneManager::SetBuilder(scenes[static_cast<size_t>(c.buildIndex)], [&](engine::Scene&) {
      auto* manager = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
      manager->useWithScenes = c.useWithScenes;
      manager->levelOrder = {{1, "Bay"}, {2, "Reef"}, {3, "Harbour"}};
      return true;
    });
    engine::SceneManager::LoadSceneNow(c.buildIndex);
    ASSERT_TRUE(LevelManager::Instance) << c.buildIndex;
    EXPECT_EQ(LevelManager::Instance->CurrentLevelID(), c.current) << c.buildIndex << " " << c.useWithScenes;
  }
}

TEST_F(LevelManagerTest, ASecondManagerCollectsItsLevelsThenGoes) {
  LevelManager* first = MakeManager({1}, false, "First");
  LevelManager* second = MakeManager({4, 5}, true, "Second");
  // The surplus manager has already woken fully, with its levels collected and its object marked
  // to survive scene loads. It is destroyed by the following step, so code running in between can
  // still meet it.
  EXPECT_EQ(second->Levels().size(), 2u);
  EXPECT_TRUE(second->gameObject().survivesSceneLoads());
  engine::Ref<GameObject> secondObject = &second->gameObject();
  Step();
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(LevelManager::Instance.get(), first);
}

TEST_F(LevelManagerTest, ComesFromAScene) {
  // Covers what a scene file can set: a reference to the container by name, optional fields left
  // out, and a level on an inactive object, which still counts among the two levels.
  const auto result = engine::LoadSceneText(R"({ "objects": [
    { "name": "Levels", "children": [
        { "name": "Beach", "components": [ { "type": "Level", "fields": { "levelID": 1 } } ] },
        { "name": "Ice", "active": false, "components": [ { "type": "Level", "fields": { "levelID": 2 } } ] } ] },
    { "name": "Managers", "components": [
        { "type": "SaveManager" },
        { "type": "LevelManager", "fields": {
            "levelOrder": [ { "LevelID": 1, "LevelName": "Beach" }, { "LevelID": 2 } ],
            "levelsContainer": { "ref": "Levels" },
            "returnToStartWhenGameFinished": true,
            "excludedLevelIDsAfterGameFinished": [ 2 ] } } ] } ] })",
                                            "levels.json");
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_TRUE(LevelManager::Instance);
  LevelManager& m = *LevelManager::Instance;
  EXPECT_EQ(m.LevelOrderText(), "1_Beach,2");
  // Differs from an order built in code, where a name left out is nullopt. The order text hides
  // the difference, because both write just the ID.
  EXPECT_EQ(m.levelOrder[1].LevelName, std::optional<std::string>(""));  // given in a scene: present
  EXPECT_EQ(m.Levels().size(), 2u);
  EXPECT_TRUE(m.returnToStartWhenGameFinished);
  EXPECT_EQ(m.excludedLevelIDsAfterGameFinished, (std::vector<int32_t>{2}));
  ASSERT_TRUE(game::SaveManager::Instance);
  m.CheckLevelChangesAndChangeLevel(true);
  EXPECT_TRUE(GameObject::Find("Levels/Beach"));
  // Opening a level put the manager's order, names included, into the saved state.
  EXPECT_EQ(game::SaveManager::Instance->state.levelOrder[0].LevelName, std::optional<std::string>("Beach"));
}

}  // namespace
