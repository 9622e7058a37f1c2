/*
 * Runs upgrade buttons and the next-area button against a save store and price tables built in
 * memory, then reads back levels, labels, balance and button state. The fixture creates both
 * managers before any button, and MakeButton wires a button while its object is inactive. A test
 * then sets the money, activates or steps, and buys or raises an event. The balance in
 * store->state is the state they all share, so one purchase can change what another button shows.
 */
#include "ui/upgrader.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "persistence/save_manager.h"
#include "platform/game_object.h"
#include "platform/ui/canvas_group.h"
#include "ui/next_area_purchase_button.h"

namespace {

using engine::GameObject;
using game::Upgrader;
using game::UpgradeType;

class UpgraderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    store = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
    data = GameObject::Create("GameData")->AddComponent<game::GameDataManager>();
    data->upgradeDataHolder = std::make_shared<game::UpgradeDataHolder>();
    // At level n the next price is entry n, and the level cannot pass the number of entries.
    // SharkSize starts at level 1, costs 100, 250 and 500, and is maxed at level 4; the leading 0
    // is never charged.
    data->upgradeDataHolder->upgradeInfos = {{UpgradeType::SharkSize, {0, 100, 250, 500}, {0.1f, 0.1f, 0.1f}},
                                             {UpgradeType::SharkSpeed, {0, 60, 90}, {}}};
  }
  struct Button {
    Upgrader* upgrader;
    engine::CanvasGroup* group;
    engine::Text* cost;
    engine::Text* maxed;
    GameObject* icon;
  };
  Button MakeButton(UpgradeType type) {
    GameObject* go = GameObject::Create("Upgrade");
    // Inactive until every field is set, so that OnEnable does not run on a half-wired button.
    go->SetActive(false);
    Button b{};
    b.group = go->AddComponent<engine::CanvasGroup>();
    b.upgrader = go->AddComponent<Upgrader>();
    b.upgrader->upgradeType = type;
    b.upgrader->levelText = GameObject::Create("Level", &go->transform())->AddComponent<engine::Text>();
    b.cost = GameObject::Create("Cost", &go->transform())->AddComponent<engine::Text>();
    b.upgrader->costText = b.cost;
    GameObject* maxedObject = GameObject::Create("Maxed", &go->transform());
    // Starts hidden, so finding it active later shows that the upgrader switched it on.
    maxedObject->SetActive(false);
    b.maxed = maxedObject->AddComponent<engine::Text>();
    b.upgrader->maxedText = b.maxed;
    b.icon = GameObject::Create("Icon", &go->transform());
    b.upgrader->moneyIcon = b.icon;
    go->SetActive(true);
    return b;
  }
  // Writes the balance only and raises no event; a test that needs the buttons to react must cause
  // one itself.
  void SetMoney(int32_t money) { store->state.currentCurrencyAmount = money; }

  // Not owned: both components belong to their game objects, and the fixture never deletes them.
  game::SaveManager* store = nullptr;
  game::GameDataManager* data = nullptr;
};

TEST_F(UpgraderTest, SizeUpgradeWalksItsTableToTheMaximum) {
  SetMoney(120);
  Button b = MakeButton(UpgradeType::SharkSize);
  Step();
  EXPECT_EQ(b.upgrader->GetCurrentLevel(), 1);
  EXPECT_EQ(b.cost->text(), "100");
  EXPECT_TRUE(b.group->interactable);

  b.upgrader->TryUpgrade();
  EXPECT_EQ(store->state.currentCurrencyAmount, 20);
  EXPECT_EQ(b.upgrader->GetCurrentLevel(), 2);
  EXPECT_EQ(b.cost->text(), "250");
  // This counter starts at 0 while GetCurrentLevel starts at 1, so one purchase gives 1 here and 2
  // there.
  EXPECT_EQ(data->sizeUpgradeLevel, 1);
  // The 20 left cannot pay 250, so the button is disabled and dimmed to half. A maxed button is
  // disabled too, but keeps full alpha.
  EXPECT_FALSE(b.group->interactable);
  EXPECT_FLOAT_EQ(b.group->alpha(), 0.5f);

  b.upgrader->TryUpgrade();  // cannot pay 250
  EXPECT_EQ(b.upgrader->GetCurrentLevel(), 2);

  SetMoney(10000);
  // The group is still disabled from the last purchase, yet both calls buy: TryUpgrade goes by the
  // balance and not by the group's state.
  b.upgrader->TryUpgrade();
  b.upgrader->TryUpgrade();
  EXPECT_EQ(b.upgrader->GetCurrentLevel(), 4);
  EXPECT_EQ(store->state.currentCurrencyAmount, 10000 - 250 - 500);
  EXPECT_TRUE(b.upgrader->IsMaxed());
  EXPECT_TRUE(b.maxed->gameObject().activeSelf());
  EXPECT_FALSE(b.cost->gameObject().activeSelf());
  EXPECT_FALSE(b.icon->activeSelf());
  EXPECT_FALSE(b.group->interactable);
  EXPECT_FLOAT_EQ(b.group->alpha(), 1.0f);
  // With no entry left after level 4, another call must change nothing.
  b.upgrader->TryUpgrade();
  EXPECT_EQ(b.upgrader->GetCurrentLevel(), 4);
}

TEST_F(UpgraderTest, SingleEntryTableIsMaxedFromTheFirstFrame) {
  // Entry 1 is SharkSpeed. With a single cost the starting level 1 already equals the table's
  // size, so there is no next price to look up.
  data->upgradeDataHolder->upgradeInfos[1].levelCosts = {0};
  Button b = MakeButton(UpgradeType::SharkSpeed);
  Step();
  EXPECT_TRUE(b.upgrader->IsMaxed());
  EXPECT_FALSE(b.group->interactable);
}

TEST_F(UpgraderTest, BuyingOneReevaluatesBothFirstWithTheOldPrice) {
  SetMoney(160);
  Button size = MakeButton(UpgradeType::SharkSize);
  Button speed = MakeButton(UpgradeType::SharkSpeed);
  Step();
  std::vector<bool> sizeInteractable;
  // Listens to the money event and notes the speed button's state at that moment, which checks
  // after the purchase could not show.
  struct Probe : engine::Behaviour {
    std::vector<bool>* seen = nullptr;
    engine::CanvasGroup* group = nullptr;
    void Look() { seen->push_back(group->interactable); }
    void OnEnable() override { game::EventManager::Get<game::UpdateMoneyAmountText>().AddListener<&Probe::Look>(this); }
    void OnDisable() override {
      game::EventManager::Get<game::UpdateMoneyAmountText>().RemoveListener<&Probe::Look>(this);
    }
  };
  GameObject* probeObject = GameObject::Create("Probe");
  probeObject->SetActive(false);
  auto* probe = probeObject->AddComponent<Probe>();
  // Look dereferences both pointers, so they are set before activation subscribes it.
  probe->seen = &sizeInteractable;
  probe->group = speed.group;
  probeObject->SetActive(true);

  size.upgrader->TryUpgrade();  // 160 - 100 leaves 60: speed (60) still affordable
  // A single entry means that the purchase raised the money event once, with the speed button
  // enabled at that time.
  EXPECT_EQ(sizeInteractable, (std::vector<bool>{true}));
  EXPECT_TRUE(speed.group->interactable);
  EXPECT_FALSE(size.group->interactable);
}

TEST_F(UpgraderTest, FreeSizeUpgradeCountsOnlyForTheSizeButton) {
  Button size = MakeButton(UpgradeType::SharkSize);
  Button speed = MakeButton(UpgradeType::SharkSpeed);
  Step();
  // The event lifts both buttons to level 2 without payment, but sizeUpgradeLevel must rise once,
  // to 1 and not 2.
  game::EventManager::Get<game::DoSizeUpgrade>().Execute();
  EXPECT_EQ(size.upgrader->GetCurrentLevel(), 2);
  EXPECT_EQ(speed.upgrader->GetCurrentLevel(), 2);
  EXPECT_EQ(data->sizeUpgradeLevel, 1);
  EXPECT_EQ(store->state.currentCurrencyAmount, 0);
}

TEST_F(UpgraderTest, LowestPriceIsTakenOffWithoutUndefinedNegation) {
  // A negative price is affordable even with 0. Negating INT32_MIN overflows int32_t, which is
  // undefined for signed integers, so the payment has to wrap in a defined way. The last entry
  // keeps a next price in the table after the purchase.
  data->upgradeDataHolder->upgradeInfos[0].levelCosts = {0, std::numeric_limits<int32_t>::min(), 5};
  SetMoney(0);
  Button b = MakeButton(UpgradeType::SharkSize);
  Step();
  b.upgrader->TryUpgrade();
  // 0 - INT32_MIN wraps to INT32_MIN.
  EXPECT_EQ(store->state.currentCurrencyAmount, std::numeric_limits<int32_t>::min());
}

TEST_F(UpgraderTest, NextAreaPriceAndTestMoney) {
  struct Case {
    const char* name;
    int32_t saved;
    int32_t left;
  };
  // Both sides of the limit: 300 pays 300 and leaves 0, while 299 buys nothing and stays whole.
  const Case cases[] = {{"exact", 300, 0}, {"one short", 299, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMoney(c.saved);
    GameObject* go = GameObject::Create("NextArea");
    go->SetActive(false);
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* button = go->AddComponent<game::NextAreaPurchaseButton>();
    button->requiredMoney = 300;
    go->SetActive(true);
    // No frame has run yet, so the button must have judged the balance on activation; that is why
    // the money is set first.
    EXPECT_EQ(group->interactable, c.saved >= 300);
    // Without the managers the purchase is logged where the level would change.
    button->TryAction();
    EXPECT_EQ(store->state.currentCurrencyAmount, c.left);
    // Removes this case's button before the next case creates its own.
    engine::Object::Destroy(go);
    Step();
  }
  SetMoney(5);
  Button size = MakeButton(UpgradeType::SharkSize);
  Step();
  EXPECT_FALSE(size.group->interactable);
  GameObject* t = GameObject::Create("Test");
  // Adds 1000 to the 5. The size button, priced at 100, must turn on within this call, as no step
  // follows.
  t->AddComponent<game::TestButton>()->IncreaseCurrency();
  EXPECT_EQ(store->state.currentCurrencyAmount, 1005);
  EXPECT_TRUE(size.group->interactable);
}

// The button tells how far the money has come, as money arrives and goes.
TEST_F(UpgraderTest, NextAreaButtonShowsTheMoneyAgainstThePrice) {
  GameObject* go = GameObject::Create("NextArea");
  go->SetActive(false);
  auto* button = go->AddComponent<game::NextAreaPurchaseButton>();
  button->requiredMoney = 350;
  button->progressText = GameObject::Create("Progress", &go->transform())->AddComponent<engine::Text>();
  button->progressBar = GameObject::Create("Bar", &go->transform())->AddComponent<engine::Image>();
  // The shown amount is clamped to 0..350 and the fill is that amount over the price: 175 gives
  // 0.5, 900 reads as 350, and -40 as 0.
  const struct {
    int32_t saved;
    const char* text;
    float fill;
  } cases[] = {{0, "0 / 350", 0.0f},
               {175, "175 / 350", 0.5f},
               {350, "350 / 350", 1.0f},
               {900, "350 / 350", 1.0f},
               {-40, "0 / 350", 0.0f}};
  // Activated once, before the amounts are set, so each later text can only come from the event.
  go->SetActive(true);
  for (const auto& c : cases) {
    SetMoney(c.saved);
    game::EventManager::Get<game::UpdateMoneyAmountText>().Execute();
    EXPECT_EQ(button->progressText->text(), c.text) << c.saved;
    EXPECT_FLOAT_EQ(button->progressBar->fillAmount(), c.fill) << c.saved;
  }
}

}  // namespace
