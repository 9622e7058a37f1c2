/*
 * Checks that size upgrades switch off separators one by one, parents before their children. The
 * controller sits on the root above all separators and moves an index forward with each size
 * upgrade; the tests send UpgradeDone events and compare the active flags, the log and that index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "gameplay/eatable_separators_controller.h"
#include "gameplay/separator.h"
#include "platform/game_object.h"

using namespace game;
using engine::GameObject;

namespace {

class EatableSeparatorsTest : public testing_support::EngineTest {
 protected:
  // Separators A, B (under A) and C, and an inactive one that is never counted.
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* root = GameObject::Create("Separators");
    // The root stays inactive until the whole tree stands, so the controller is activated with its
    // separators already below it.
    root->SetActive(false);
    a = Make("A", root);
    b = Make("B", a);
    c = Make("C", root);
    Make("Off", root)->SetActive(false);
    controller = root->AddComponent<EatableSeparatorsController>();
    root->SetActive(true);
  }
  GameObject* Make(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->AddComponent<Separator>();
    return go;
  }
  std::string Open() {
    std::string out;
    // Reads each object's own flag, not whether its parents are active. B sits under A, so after
    // the first upgrade B is hidden too, yet the result is "011" and not "001".
    for (GameObject* go : {a, b, c}) out += go->activeSelf() ? '1' : '0';
    return out;
  }
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  GameObject* c = nullptr;
  EatableSeparatorsController* controller = nullptr;
};

TEST_F(EatableSeparatorsTest, EachSizeUpgradeRemovesTheNextSeparatorInHierarchyOrder) {
  ASSERT_EQ(controller->Separators().size(), 3u);
  auto& upgrade = EventManager::Get<UpgradeDone>();
  upgrade.Execute(UpgradeType::SharkSpeed);
  upgrade.Execute(UpgradeType::None);
  EXPECT_EQ(Open(), "111") << "only size upgrades open barriers";
  upgrade.Execute(UpgradeType::SharkSize);
  EXPECT_EQ(Open(), "011");
  upgrade.Execute(UpgradeType::SharkSize);
  EXPECT_EQ(Open(), "001");
  upgrade.Execute(UpgradeType::SharkSize);
  EXPECT_EQ(Open(), "000");
}

TEST_F(EatableSeparatorsTest, UpgradesPastTheLastSeparatorOrOneThatIsGoneAreLogged) {
  GameObject::Destroy(b);
  // The frame lets the destruction take effect. Open() cannot be used from here on, since it reads
  // through b.
  Step();
  auto& upgrade = EventManager::Get<UpgradeDone>();
  upgrade.Execute(UpgradeType::SharkSize);
  upgrade.Execute(UpgradeType::SharkSize);
  EXPECT_EQ(log.Count("separator 1 under Separators is gone"), 1);
  upgrade.Execute(UpgradeType::SharkSize);
  upgrade.Execute(UpgradeType::SharkSize);
  EXPECT_EQ(log.Count("no separator 3 under Separators (it has 3)"), 1);
  // All four upgrades count, including the one that met the missing B and the one past the end.
  EXPECT_EQ(controller->NextSeparatorToDisableIndex(), 4);
}

TEST_F(EatableSeparatorsTest, ADisabledControllerIgnoresUpgrades) {
  controller->SetEnabled(false);
  EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize);
  EXPECT_EQ(Open(), "111");
  // The index has not moved either, so the missed upgrade is not kept for later.
  EXPECT_EQ(controller->NextSeparatorToDisableIndex(), 0);
}

}  // namespace
