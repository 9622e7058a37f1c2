/*
 * Runs the in-game HUD against a real save manager, upgrade data, camera and shark, and drives it
 * through the global events that the game itself would send. A meal event starts the longest path:
 * icons appear where the meal was seen, the money is credited to the save state a little later,
 * and the displayed number follows once the icons have landed. Other tests cover the next-area
 * button, the end of a level and a HUD destroyed before its credit is due. The tests rely on the
 * 300 money and level 3 set up here, and on default steps of a sixtieth of a second.
 */
#include "ui/game_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/event_manager.h"
#include "core/game_data_manager.h"
#include "core/game_events.h"
#include "core/player.h"
#include "engine_fixture.h"
#include "persistence/save_manager.h"
#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"

namespace {

using engine::GameObject;
using game::EventManager;
using game::GamePanel;
using game::UpgradeType;

// The save state and upgrade data are in place before the HUD exists, and the HUD stays inactive
// until all its fields are wired. Only then is it activated and given its first frame, so new
// fields belong before that activation.
class GamePanelTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    store = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
    store->state.levelCounter = 3;
    store->state.currentCurrencyAmount = 300;
    data = GameObject::Create("GameData")->AddComponent<game::GameDataManager>();
    data->upgradeDataHolder = std::make_shared<game::UpgradeDataHolder>();
    data->upgradeDataHolder->upgradeInfos = {{UpgradeType::SharkSize, {0, 1, 1, 1, 1, 1, 1}, {}}};
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(engine::Vector3(0, 0, -10));
    camera = cameraObject->AddComponent<engine::Camera>();
    shark = GameObject::Create("Shark");
    shark->transform().SetPosition(engine::Vector3(2, 1, 0));
    shark->AddComponent<game::Player>();

    GameObject* hudObject = GameObject::Create("Hud");
    hudObject->SetActive(false);
    hud = hudObject->AddComponent<GamePanel>();
    hud->panelSettings = std::make_shared<game::PanelWithCurrencyAmountsSettings>();
    // Keeps the icons' scatter small, so that their flights finish within the steps the tests
    // allow.
    hud->panelSettings->randomPositionRadius = 0.5f;
    GameObject* holderObject = GameObject::Create("Money", &hudObject->transform());
    auto* holder = holderObject->AddComponent<game::CurrencyAmountHolder>();
    holder->holderID = game::CurrencyAmountHolderID::Money;
    holderText = GameObject::Create("Amount", &holderObject->transform())->AddComponent<engine::Text>();
    // Starts equal to the saved money, because the counter counts up from the number it shows.
    holderText->SetText("300");
    holder->currencyAmountText = holderText;
    GameObject* iconTemplate = GameObject::Create("Icon");
    iconTemplate->SetActive(false);
    holder->currencyIconTemplate = engine::Prefab::FromObject(*iconTemplate);
    hud->currencyAmountHolders = {holder};
    hud->flyingMoneyParent =
        GameObject::Create("FlyStart", &hudObject->transform())->AddComponent<engine::RectTransform>();
    hud->moneyAmountText = GameObject::Create("MoneyText", &hudObject->transform())->AddComponent<engine::Text>();
    hud->levelText = GameObject::Create("LevelText", &hudObject->transform())->AddComponent<engine::Text>();
    GameObject* timesUp = GameObject::Create("TimesUp", &hudObject->transform());
    timesUp->SetActive(false);
    hud->timesUpText = timesUp->AddComponent<engine::Text>();
    nextArea = GameObject::Create("NextArea", &hudObject->transform());
    nextArea->SetActive(false);
    hud->nextAreaButton = nextArea;
    GameObject* sizeObject = GameObject::Create("SizeUpgrade", &hudObject->transform());
    size = sizeObject->AddComponent<game::Upgrader>();
    size->upgradeType = UpgradeType::SharkSize;
    hud->sizeUpgrader = size;
    hudObject->SetActive(true);
    Step();
  }
  // The position must match the one the icon test projects to the screen, since that test compares
  // the two.
  void Meal(int money) { EventManager::Get<game::CreateFlyingCurrency>().Execute(money, engine::Vector3(50, 0, 50)); }

  game::SaveManager* store = nullptr;
  game::GameDataManager* data = nullptr;
  engine::Camera* camera = nullptr;
  GameObject* shark = nullptr;
  GamePanel* hud = nullptr;
  engine::Text* holderText = nullptr;
  GameObject* nextArea = nullptr;
  game::Upgrader* size = nullptr;
};

TEST_F(GamePanelTest, FirstFrameShowsLevelAndMoney) {
  EXPECT_EQ(hud->levelText->text(), "Level 3");
  EXPECT_EQ(hud->moneyAmountText->text(), "300");
  EXPECT_EQ(hud->panelType, game::Panel::Type::Game);
}

// One icon stands for ten whole units of money: 9 gives none and 120 gives 12. The second case
// starts from the 309 left by the first, so the final 429 is 300 + 9 + 120 and the order of the
// cases matters.
TEST_F(GamePanelTest, MealSendsIconsFromWhereItWasSeenAndTheCounterCountsUpAsTheyLand) {
  struct Case {
    const char* name;
    int money;
    int icons;
  };
  const Case cases[] = {{"nine makes no icon", 9, 0}, {"hundred and twenty", 120, 12}};
  const engine::Vector3 meal(50, 0, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t before = store->state.currentCurrencyAmount;
    Meal(c.money);
    EXPECT_EQ(hud->flyingMoneyParent->transform().childCount(), c.icons);
    const engine::Vector3 screen = camera->WorldToScreenPoint(meal);
    EXPECT_NEAR(hud->flyingMoneyParent->transform().position().x, screen.x, 1e-3f);
    EXPECT_NEAR(hud->flyingMoneyParent->transform().position().y, screen.y, 1e-3f);
    // Brackets the moment of the credit: nothing has arrived after 40 frames (0.67 s), all of it
    // after 50 (0.83 s). A change to the delay has to stay between the two or move both.
    Step(40);  // 0.67 s
    EXPECT_EQ(store->state.currentCurrencyAmount, before);
    Step(10);
    EXPECT_EQ(store->state.currentCurrencyAmount, before + c.money);
    // Without icons the display takes the money at once; with icons in the air
    // it waits for them and counts.
    EXPECT_EQ(hud->moneyAmountText->text(), std::to_string(c.icons ? before : before + c.money));
    // Ten seconds, enough for the flights to land and the count to run out.
    Step(600);
    EXPECT_EQ(hud->moneyAmountText->text(), std::to_string(before + c.money));
  }
  // The display counted from what it showed up to the money after the meal.
  EXPECT_EQ(holderText->text(), "429");
}

// 2147483600 + 100 is 2147483700, which is 53 above the largest 32-bit value; less 4294967296 it
// gives -2147483596. Signed overflow is undefined in C++, so the wrap has to come from unsigned or
// wider arithmetic and not from a plain int32_t sum.
TEST_F(GamePanelTest, MoneySumWrapsAtThirtyTwoBits) {
  store->state.currentCurrencyAmount = 2147483600;
  Meal(100);
  Step(60);
  EXPECT_EQ(store->state.currentCurrencyAmount, -2147483596);
}

// The size starts at level 1, so three upgrades give 4 and the fourth gives 5, the first level
// that shows the button. The button is then hidden by hand, so that a speed upgrade at the same
// size level would be caught showing it again.
TEST_F(GamePanelTest, NextAreaButtonFollowsOnlyTheSizeUpgrade) {
  EventManager::Get<game::UpgradeDone>().Execute(UpgradeType::SharkSize);
  EXPECT_FALSE(nextArea->activeSelf());
  for (int i = 0; i < 3; ++i) EventManager::Get<game::DoSizeUpgrade>().Execute();
  EXPECT_EQ(size->GetCurrentLevel(), 4);
  EXPECT_FALSE(nextArea->activeSelf());
  EventManager::Get<game::DoSizeUpgrade>().Execute();  // level 5
  EXPECT_TRUE(nextArea->activeSelf());
  nextArea->SetActive(false);
  EventManager::Get<game::UpgradeDone>().Execute(UpgradeType::SharkSpeed);
  EXPECT_FALSE(nextArea->activeSelf());
}

TEST_F(GamePanelTest, EndingShowsTimesUpAndCompletionHidesTheHud) {
  EventManager::Get<game::EndingStarted>().Execute();
  EXPECT_TRUE(hud->timesUpText->gameObject().activeSelf());
  EventManager::Get<game::LevelCompleted>().Execute();
  Step();
  EXPECT_FALSE(hud->gameObject().activeSelf());
  // The changed amount proves that the hidden HUD no longer reacts: had it handled the event, the
  // text would read 5.
  store->state.currentCurrencyAmount = 5;
  EventManager::Get<game::UpdateMoneyAmountText>().Execute();
  EXPECT_EQ(hud->moneyAmountText->text(), "300");
  // activeSelf is the object's own flag, so it stays true although the HUD above it is now
  // inactive.
  EXPECT_TRUE(hud->timesUpText->gameObject().activeSelf());
}

TEST_F(GamePanelTest, CreditLostWithTheHudIsLogged) {
  Meal(120);
  // Five frames are well before the credit, which falls between frames 40 and 50. The HUD takes
  // the pending money with it, so the save stays at 300 even after two more seconds, and the log
  // names the lost sum.
  Step(5);
  engine::Object::Destroy(&hud->gameObject());
  Step(120);
  EXPECT_EQ(store->state.currentCurrencyAmount, 300);
  EXPECT_TRUE(log.Contains("120 money of 1 meals not credited"));
}

}  // namespace
