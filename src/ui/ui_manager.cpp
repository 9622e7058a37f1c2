/*
 * Keeps one panel or pop-up on top and a stack of earlier tops. ShowPanel looks up the slot for a
 * type, decides whether it is a pop-up, moves the old top to the stack and activates the new one;
 * ReturnToPreviousPanel undoes this by one step. The pop-up flag is stored on the panel itself, so
 * a panel coming back from the stack is still known as full or pop-up. GameManager reaches this
 * code through a hook set during static initialisation.
 */
#include "ui/ui_manager.h"

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

engine::Ref<UIManager> UIManager::Instance;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool value) {
  if (object) object->SetActive(value);
}
}  // namespace

namespace {
// The game's state opens its end panels through this hook: core knows no UI.
bool ShowEndPanel(GameManager::EndPanel panel) {
  // False tells the caller that no panel could be shown. True means the request was passed on,
  // even if ShowPanel then finds its slot empty and logs that.
  if (!UIManager::Instance) return false;
  const Panel::Type type =
      panel == GameManager::EndPanel::LevelSuccess ? Panel::Type::LevelSuccess : Panel::Type::FailedLevel;
  UIManager::Instance->ShowPanel(type, /*isPopup=*/false, /*removePreviousPanels=*/false);
  return true;
}
// The comma expression installs the hook while the program's globals are initialised; the constant
// exists to give that assignment a place to run.
const bool kEndPanelsShownHere = (GameManager::showEndPanel = &ShowEndPanel, true);
}  // namespace

void UIManager::Awake() {
  // The first manager keeps the role. A Ref to a destroyed object tests false, so the manager of a
  // later scene can take over.
  if (Instance) {
    // Only the component goes; its object may carry other things.
    engine::Object::Destroy(this);
    return;
  }
  Instance = this;
}

// The result goes through tempPanel, which keeps its value between calls. After Select(Game), a
// type without a case, such as Settings, returns the game panel again, so a newly added type needs
// its own case here.
Panel* UIManager::Select(Panel::Type type) {
  switch (type) {
    case Panel::Type::Game: tempPanel = gamePanel; break;
    case Panel::Type::LevelCompleted: tempPanel = levelCompleted; break;
    case Panel::Type::FailedLevel: tempPanel = levelFailed; break;
    case Panel::Type::LockUI: tempPanel = lockUIPanel; break;
    case Panel::Type::Empty: tempPanel = emptyPanel; break;
    case Panel::Type::TapToStart: tempPanel = tapToStart; break;
    case Panel::Type::LevelSuccess: tempPanel = levelSuccess; break;
    default: break;  // YardPanel too: its slot is never selected
  }
  return tempPanel.get();
}

// Complains when the slot is empty, or when a type without a case comes before any selection.
Panel* UIManager::SelectOrComplain(Panel::Type type, const char* operation) {
  Panel* panel = Select(type);
  if (!panel)
    engine::Debug::LogError(std::string("UIManager: ") + operation + " found no panel for type " + ToString(type),
                            this);
  return panel;
}

void UIManager::ShowPanel(Panel::Type panelType, bool isPopup, bool removePreviousPanels) {
  // Runs before the lookup, so the stack is emptied even when the panel turns out to be missing.
  if (removePreviousPanels) previousPanels.clear();
  Panel* panel = SelectOrComplain(panelType, "ShowPanel");
  if (!panel) return;
  panel->isCurrentlyPopup = panel->isAlwaysPopup || isPopup;
  // The first panel ever shown has nothing to pop up over.
  if (!currentPanel) panel->isCurrentlyPopup = false;
  // A pop-up leaves currentPanel at the full panel beneath it.
  if (!panel->isCurrentlyPopup) currentPanel = panel;

  engine::Ref<Panel> oldTop = topPanelOrPopup;
  if (oldTop) {
    // A pop-up leaves the panel beneath it visible; only the top is hidden.
    if (oldTop->isCurrentlyPopup || !panel->isCurrentlyPopup) {
      // Hiding comes before the activation below. If the requested panel is already the top, it is
      // switched off and on again and ends up visible; the other order would leave it hidden.
      oldTop->isCurrentlyOpen = false;
      oldTop->gameObject().SetActive(false);
    }
    // When the history is dropped the old top is not stacked either, so there is nothing to step
    // back to.
    if (!removePreviousPanels) previousPanels.push_back(oldTop);
    SetActive(oldTop->filterImage, false);
  }
  lastShownPanel = oldTop;

  topPanelOrPopup = panel;
  panel->gameObject().SetActive(true);
  panel->isCurrentlyOpen = true;
  SetActive(panel->filterImage, true);
  // Called last, so that a handler asking for the top, current or last panel gets the new state.
  // Calling an empty std::function would throw, hence the test.
  if (OpenedPanel) OpenedPanel(panel->panelType);
}

Panel::Type UIManager::ReturnToPreviousPanel() {
  // Entries whose panel has been destroyed cannot be shown again.
  while (!previousPanels.empty() && !previousPanels.back()) previousPanels.pop_back();
  // With nothing to go back to, the present top stays as it is.
  if (previousPanels.empty()) return Panel::Type::None;

  if (topPanelOrPopup) {
    SetActive(topPanelOrPopup->filterImage, false);
    topPanelOrPopup->gameObject().SetActive(false);
  }
  lastShownPanel = topPanelOrPopup;

  // With Game on the stack and a LockUI pop-up on top, the pop-up is hidden, Game becomes the top
  // and the current panel, and lastShownPanel holds LockUI. The panel left behind is not stacked,
  // so there is no step forward.
  Panel* panel = previousPanels.back().get();
  previousPanels.pop_back();
  topPanelOrPopup = panel;
  panel->gameObject().SetActive(true);
  if (!panel->isCurrentlyPopup) currentPanel = panel;
  SetActive(panel->filterImage, true);
  if (OpenedPanel) OpenedPanel(panel->panelType);
  return panel->panelType;
}

Panel::Type UIManager::ReturnToPreviousPanelWithDelay(float delay) {
  StartRoutine(delay, [this] { ReturnToPreviousPanel(); });
  // The type is read now, while the switch happens later; changes to the stack during the delay
  // can make a different panel appear.
  return GetFirstPreviousPanelType();
}

void UIManager::AddToPreviousPanels(Panel::Type panelType, bool isPopup, bool removePreviousPanels) {
  if (removePreviousPanels) previousPanels.clear();
  Panel* panel = SelectOrComplain(panelType, "AddToPreviousPanels");
  if (!panel) return;
  panel->isCurrentlyPopup = panel->isAlwaysPopup || isPopup;
  // The bottom entry has nothing beneath it to pop up over, so it counts as a full panel.
  if (previousPanels.empty()) panel->isCurrentlyPopup = false;
  previousPanels.push_back(panel);
}

void UIManager::RemoveFromPreviousPanels(Panel::Type panelTypeToRemove) {
  // Moving the entries to a second stack and back reverses them twice, which keeps their order.
  // Removing LockUI from Game, LockUI, Empty leaves Empty, Game in tempStack and then Game, Empty
  // here. Destroyed panels read as None, so removing None clears those out.
  tempStack.clear();
  while (!previousPanels.empty()) {
    engine::Ref<Panel> entry = std::move(previousPanels.back());
    previousPanels.pop_back();
    if (TypeOf(entry) != panelTypeToRemove) tempStack.push_back(std::move(entry));
  }
  while (!tempStack.empty()) {
    previousPanels.push_back(std::move(tempStack.back()));
    tempStack.pop_back();
  }
}

Panel::Type UIManager::GetFirstPreviousPanelType() const {
  return previousPanels.empty() ? Panel::Type::None : TypeOf(previousPanels.back());
}

namespace {
const engine::ComponentRegistration<UIManager> kRegisterUIManager(
    "UIManager",
    [](engine::FieldVisitor& v, UIManager& c) {
      v.Field("lockUIPanel", c.lockUIPanel);
      v.Field("emptyPanel", c.emptyPanel);
      v.Field("tapToStart", c.tapToStart);
      v.Field("gamePanel", c.gamePanel);
      v.Field("levelCompleted", c.levelCompleted);
      v.Field("levelFailed", c.levelFailed);
      v.Field("yardPanel", c.yardPanel);
      v.Field("levelSuccess", c.levelSuccess);
    },
    // A binding carries one constant: the panel shows as a full panel and
    // keeps the ones before it on the stack.
    {{"ShowPanel",
      +[](UIManager& c, Panel::Type type) { c.ShowPanel(type, /*isPopup=*/false, /*removePreviousPanels=*/false); }},
     {"ShowPopup",
      +[](UIManager& c, Panel::Type type) { c.ShowPanel(type, /*isPopup=*/true, /*removePreviousPanels=*/false); }},
     {"ReturnToPreviousPanel", &UIManager::ReturnToPreviousPanel},
     {"ReturnToPreviousPanelWithDelay", &UIManager::ReturnToPreviousPanelWithDelay},
     {"RemoveFromPreviousPanels", &UIManager::RemoveFromPreviousPanels}});
}  // namespace

}  // namespace game
