/*
 * Exercises the panel manager through real panel objects: each test shows, stacks or returns
 * between panels and then checks visibility, the filter images, the stack and the announcements.
 * Showing a panel puts the former top on previousPanels unless the call clears the stack, and
 * returning takes panels off it again. A pop-up leaves the panel beneath it visible, while an
 * ordinary panel replaces the top. The last two tests cover the fail panel's delayed button and
 * the fitting of anchors to the screen's safe area.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "ui/end_game_fail_panel.h"
#include "ui/panel_fixture.h"
#include "ui/set_panel_bounds.h"

using namespace game;
using engine::GameObject;

namespace {

using T = Panel::Type;

class UIManagerTest : public testing_support::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ui = MakeManager();
    ui->gamePanel = game = MakePanel(T::Game, "Game");
    ui->lockUIPanel = popup = MakePanel(T::LockUI, "Lock", /*alwaysPopup=*/true);
    ui->levelSuccess = success = MakePanel(T::LevelSuccess, "Success");
    ui->emptyPanel = empty = MakePanel(T::Empty, "Empty");
    // Records announcements in order, so a test can compare the whole sequence and notice a
    // missing, repeated or early one.
    ui->OpenedPanel = [this](T t) { opened.push_back(t); };
  }
  static bool Shown(const Panel* p) { return p->gameObject().activeSelf(); }
  static bool Filter(const Panel* p) { return p->filterImage->activeSelf(); }
  // Lists the stack from oldest to newest, so the last element is the panel a return would try
  // first.
  std::vector<T> Stack() const {
    std::vector<T> out;
    for (const auto& p : ui->previousPanels) out.push_back(p->panelType);
    return out;
  }
  UIManager* ui = nullptr;
  Panel *game = nullptr, *popup = nullptr, *success = nullptr, *empty = nullptr;
  std::vector<T> opened;
};

TEST_F(UIManagerTest, FirstPanelIsNeverAPopup) {
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::None);
  ui->ShowPanel(T::LockUI, true, false);  // a pop-up panel, asked as a pop-up
  // With nothing open there is no panel to lie over, so both the request and the panel's own
  // alwaysPopup flag are overruled. That is why the current type and the top type agree below.
  EXPECT_FALSE(popup->isCurrentlyPopup);
  EXPECT_EQ(ui->GetCurrentPanelType(), T::LockUI);
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::LockUI);
  EXPECT_EQ(ui->GetLastPanelType(), T::None);
  EXPECT_TRUE(ui->previousPanels.empty());
  EXPECT_TRUE(Shown(popup) && Filter(popup) && popup->isCurrentlyOpen);
  EXPECT_EQ(opened, std::vector<T>{T::LockUI});
}

TEST_F(UIManagerTest, PopupOverAPanelAndBack) {
  ui->ShowPanel(T::Game, false, false);
  ui->ShowPanel(T::LockUI, false, false);  // always a pop-up
  EXPECT_TRUE(popup->isCurrentlyPopup);
  EXPECT_TRUE(Shown(game)) << "the panel beneath stays visible";
  EXPECT_FALSE(Filter(game));
  EXPECT_TRUE(Shown(popup) && Filter(popup));
  EXPECT_EQ(Stack(), std::vector<T>{T::Game});
  // The current type looks past the pop-up to the panel under it, whereas the top type would be
  // LockUI.
  EXPECT_EQ(ui->GetCurrentPanelType(), T::Game);
  EXPECT_EQ(ui->GetLastPanelType(), T::Game);

  EXPECT_EQ(ui->ReturnToPreviousPanel(), T::Game);
  EXPECT_FALSE(Shown(popup) || Filter(popup));
  EXPECT_TRUE(Shown(game) && Filter(game));
  EXPECT_EQ(ui->GetCurrentPanelType(), T::Game);
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::Game);
  // The last type now names the panel just left, even though the stack is empty. It therefore
  // cannot be read from the stack alone.
  EXPECT_EQ(ui->GetLastPanelType(), T::LockUI);
  EXPECT_EQ(opened, (std::vector<T>{T::Game, T::LockUI, T::Game}));
  EXPECT_EQ(ui->ReturnToPreviousPanel(), T::None) << "nothing left to return to";
  EXPECT_TRUE(Shown(game));
}

TEST_F(UIManagerTest, PanelOverAPopupHidesOnlyThePopup) {
  ui->ShowPanel(T::Game, false, false);
  ui->ShowPanel(T::LockUI, false, false);
  ui->ShowPanel(T::LevelSuccess, false, false);
  EXPECT_FALSE(Shown(popup));
  // Game was already covered by the pop-up when LevelSuccess arrived. Only LockUI, the top at that
  // moment, is switched off.
  EXPECT_TRUE(Shown(game)) << "only the top is ever hidden";
  EXPECT_TRUE(Shown(success));
  EXPECT_EQ(Stack(), (std::vector<T>{T::Game, T::LockUI}));
  EXPECT_EQ(ui->GetCurrentPanelType(), T::LevelSuccess);
}

TEST_F(UIManagerTest, ClearingTheStackAndShowingTheTopAgain) {
  ui->ShowPanel(T::Game, false, false);
  // The third argument clears the stack. Game is hidden without being pushed, which leaves the
  // following return without a target.
  ui->ShowPanel(T::LevelSuccess, false, true);
  EXPECT_FALSE(Shown(game));
  EXPECT_TRUE(ui->previousPanels.empty()) << "the old top is not pushed";
  EXPECT_EQ(ui->ReturnToPreviousPanel(), T::None);

  // The top shown again goes off and on, onto the stack, and is announced.
  ui->ShowPanel(T::LevelSuccess, false, false);
  EXPECT_TRUE(Shown(success));
  EXPECT_EQ(Stack(), std::vector<T>{T::LevelSuccess});
  EXPECT_EQ(opened, (std::vector<T>{T::Game, T::LevelSuccess, T::LevelSuccess}));

  // A type without a slot shows the panel selected last.
  ui->ShowPanel(T::Shop, false, false);
  // The fallback still pushes the old top, which is the same panel, so LevelSuccess now stands on
  // the stack twice.
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::LevelSuccess);
  EXPECT_EQ(Stack(), (std::vector<T>{T::LevelSuccess, T::LevelSuccess}));
}

TEST_F(UIManagerTest, DelayedReturnAndStackEditing) {
  ui->ShowPanel(T::Game, false, false);
  ui->ShowPanel(T::Empty, false, false);
  // The target type is returned at once, but the switch itself waits for the delay.
  EXPECT_EQ(ui->ReturnToPreviousPanelWithDelay(1.5f), T::Game);
  Step(80);  // 1.33 s
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::Empty);
  // 80 + 15 = 95 steps make about 1.58 s, just past the 1.5 s delay.
  Step(15);
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::Game);
  EXPECT_TRUE(Shown(game));
  EXPECT_FALSE(Shown(empty));

  ui->previousPanels.clear();
  ui->AddToPreviousPanels(T::Empty, true, false);  // first on the stack: never a pop-up
  EXPECT_FALSE(empty->isCurrentlyPopup);
  ui->AddToPreviousPanels(T::Game, false, false);
  ui->AddToPreviousPanels(T::LevelSuccess, false, false);
  ui->AddToPreviousPanels(T::Game, false, false);
  // The three are Game, Empty, and Game again from the delayed return.
  EXPECT_EQ(opened.size(), 3u) << "adding to the stack announces nothing";
  // Removal takes out every entry of the type: Empty, Game, LevelSuccess, Game becomes Empty,
  // LevelSuccess.
  ui->RemoveFromPreviousPanels(T::Game);
  EXPECT_EQ(Stack(), (std::vector<T>{T::Empty, T::LevelSuccess}));
  EXPECT_EQ(ui->GetFirstPreviousPanelType(), T::LevelSuccess);
}

TEST_F(UIManagerTest, NothingToShowIsLoggedAndChangesNothing) {
  ui->ShowPanel(T::Shop, false, false);  // no slot, and nothing selected before
  EXPECT_TRUE(log.Contains("UIManager: ShowPanel found no panel for type Shop"));
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::None);
  EXPECT_TRUE(opened.empty());

  // A panel destroyed while on the stack is skipped on the way back.
  ui->ShowPanel(T::Game, false, false);
  ui->ShowPanel(T::Empty, false, false);
  ui->ShowPanel(T::LevelSuccess, false, false);
  GameObject::Destroy(&empty->gameObject());
  // Gives the destruction a frame to take effect. The stack then holds Game and a dead Empty, so
  // the return passes over the latter.
  Step();
  EXPECT_EQ(ui->ReturnToPreviousPanel(), T::Game);
}

TEST_F(UIManagerTest, ASecondManagerComponentGoesAndTheFirstKeepsItsState) {
  ui->ShowPanel(T::Game, false, false);
  GameObject* host = GameObject::Create("Host");
  engine::Ref<UIManager> second = host->AddComponent<UIManager>();
  Step();
  // The Ref turns false once its component is destroyed, so it can still be asked after the step,
  // unlike a raw pointer.
  EXPECT_FALSE(second);
  EXPECT_TRUE(host->alive()) << "only the component goes";
  EXPECT_EQ(UIManager::Instance.get(), ui);
  EXPECT_EQ(ui->GetTopPanelOrPopupType(), T::Game);
}

TEST_F(UIManagerTest, FailPanelShowsItsRestartButtonAfterItsDelay) {
  auto* fail = MakePanel<EndGameFailPanel>(T::FailedLevel, "Fail");
  fail->restartButton = GameObject::Create("Restart", &fail->gameObject().transform());
  fail->restartButton->SetActive(false);
  fail->gameObject().SetActive(true);
  fail->StartFailPanelAnimations();
  // At 60 steps a second, 25 steps are about 0.42 s and 35 are about 0.58 s, so the button must
  // appear between those two times.
  Step(25);
  EXPECT_FALSE(fail->restartButton->activeSelf());
  Step(10);
  EXPECT_TRUE(fail->restartButton->activeSelf());
}

TEST_F(UIManagerTest, PanelBoundsFollowTheSafeArea) {
  engine().screen().width = 100;
  engine().screen().height = 200;
  engine().screen().safeArea = {0, 8, 100, 184};
  GameObject* go = GameObject::Create("Bounds");
  auto* rect = go->AddComponent<engine::RectTransform>();
  go->AddComponent<SetPanelBounds>();
  Step();
  // Anchors are fractions of the screen: the lower edge is 8 / 200 = 0.04 and the upper edge (8 +
  // 184) / 200 = 0.96, while the full width gives 0 and 1.
  EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.0f);
  EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.04f);
  EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.96f);
}

}  // namespace
