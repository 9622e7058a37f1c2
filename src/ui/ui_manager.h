#pragma once
// UIManager: shows panels, either as the current full panel or as a pop-up
// over it, and keeps the earlier tops on a stack so the game can step back.

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "ui/panel.h"

namespace game {

class UIManager : public engine::Behaviour {
 public:
  using OpenPanelDelegate = std::function<void(Panel::Type)>;

  static engine::Ref<UIManager> Instance;

  // Called after every change of the top panel with the new top's type.
  OpenPanelDelegate OpenedPanel;

  // The panel slots, set in the scene.
  engine::Ref<Panel> lockUIPanel;
  engine::Ref<Panel> emptyPanel;
  engine::Ref<Panel> tapToStart;
  engine::Ref<Panel> gamePanel;
  engine::Ref<Panel> levelCompleted;
  engine::Ref<Panel> levelFailed;
  engine::Ref<Panel> yardPanel;
  engine::Ref<Panel> levelSuccess;

  engine::Ref<Panel> topPanelOrPopup;              // the last panel or pop-up shown
  engine::Ref<Panel> currentPanel;                 // the last panel shown as a full panel
  engine::Ref<Panel> lastShownPanel;               // the top before the latest change
  std::vector<engine::Ref<Panel>> previousPanels;  // earlier tops, newest at the back
  engine::Ref<Panel> tempPanel;                    // the panel selected last
  std::vector<engine::Ref<Panel>> tempStack;

  void ShowPanel(Panel::Type panelType, bool isPopup, bool removePreviousPanels);
  // Hides the top and shows the newest earlier one; None when there is none.
  Panel::Type ReturnToPreviousPanel();
  // The same after `delay` seconds of game time; returns the type it will show.
  Panel::Type ReturnToPreviousPanelWithDelay(float delay);
  // Puts a panel on the stack without showing anything.
  void AddToPreviousPanels(Panel::Type panelType, bool isPopup, bool removePreviousPanels);
  // Takes every entry of that type off the stack; the rest keep their order.
  void RemoveFromPreviousPanels(Panel::Type panelTypeToRemove);

  Panel::Type GetTopPanelOrPopupType() const { return TypeOf(topPanelOrPopup); }
  Panel::Type GetCurrentPanelType() const { return TypeOf(currentPanel); }
  Panel::Type GetLastPanelType() const { return TypeOf(lastShownPanel); }
  Panel::Type GetFirstPreviousPanelType() const;

  const char* TypeName() const override { return "UIManager"; }
  void Awake() override;

 private:
  static Panel::Type TypeOf(const engine::Ref<Panel>& panel) { return panel ? panel->panelType : Panel::Type::None; }
  // The slot's panel for `type`; other types give the panel selected last.
  Panel* Select(Panel::Type type);
  Panel* SelectOrComplain(Panel::Type type, const char* operation);
};

}  // namespace game
