#include "ui/panel.h"

#include "platform/serialization/registry.h"
#include "ui/end_game_success_panel.h"
#include "ui/floating_dollar_text_panel.h"
#include "ui/level_completed_panel.h"

namespace game {

const char* ToString(Panel::Type type) {
  switch (type) {
    case Panel::Type::None: return "None";
    case Panel::Type::Main: return "Main";
    case Panel::Type::Game: return "Game";
    case Panel::Type::Upgrade: return "Upgrade";
    case Panel::Type::Revive: return "Revive";
    case Panel::Type::WheelOfFortune: return "WheelOfFortune";
    case Panel::Type::ChestRoom: return "ChestRoom";
    case Panel::Type::LevelCompleted: return "LevelCompleted";
    case Panel::Type::FailedLevel: return "FailedLevel";
    case Panel::Type::Continue: return "Continue";
    case Panel::Type::SingleChest: return "SingleChest";
    case Panel::Type::Tutorial: return "Tutorial";
    case Panel::Type::Rate: return "Rate";
    case Panel::Type::LockUI: return "LockUI";
    case Panel::Type::Empty: return "Empty";
    case Panel::Type::Shop: return "Shop";
    case Panel::Type::ItemUnlockedPanel: return "ItemUnlockedPanel";
    case Panel::Type::Settings: return "Settings";
    case Panel::Type::LevelSelection: return "LevelSelection";
    case Panel::Type::Loading: return "Loading";
    case Panel::Type::TapToStart: return "TapToStart";
    case Panel::Type::YardPanel: return "YardPanel";
    case Panel::Type::LevelSuccess: return "LevelSuccess";
  }
  return "?";
}


namespace {
const engine::EnumRegistration<Panel::Type> kRegisterPanelType(
    "Panel.Type", {{"None", 0},          {"Main", 5},
                   {"Game", 10},         {"Upgrade", 15},
                   {"Revive", 16},       {"WheelOfFortune", 20},
                   {"ChestRoom", 25},    {"LevelCompleted", 30},
                   {"FailedLevel", 40},  {"Continue", 45},
                   {"SingleChest", 50},  {"Tutorial", 60},
                   {"Rate", 70},         {"LockUI", 160},
                   {"Empty", 170},       {"Shop", 190},
                   {"ItemUnlockedPanel", 210}, {"Settings", 220},
                   {"LevelSelection", 250},    {"Loading", 260},
                   {"TapToStart", 265},  {"YardPanel", 270},
                   {"LevelSuccess", 275}});
const engine::ComponentRegistration<Panel> kRegisterPanel("Panel", [](engine::FieldVisitor& v, Panel& c) {
  v.Field("panelType", c.panelType);
  v.Field("isAlwaysPopup", c.isAlwaysPopup);
  v.Field("filterImage", c.filterImage);
});
// The plain panels and the ones whose behaviour needs no fields of their own.
void VisitPanel(engine::FieldVisitor& v, Panel& c) { engine::VisitBaseFields<Panel>(v, c); }
const engine::ComponentRegistration<LevelCompletedPanel> kRegisterLevelCompletedPanel(
    "LevelCompletedPanel", [](engine::FieldVisitor& v, LevelCompletedPanel& c) { VisitPanel(v, c); });
const engine::ComponentRegistration<FloatingDollarTextPanel> kRegisterFloatingDollarTextPanel(
    "FloatingDollarTextPanel", [](engine::FieldVisitor& v, FloatingDollarTextPanel& c) { VisitPanel(v, c); });
const engine::ComponentRegistration<EndGameSuccessPanel> kRegisterEndGameSuccessPanel(
    "EndGameSuccessPanel", [](engine::FieldVisitor& v, EndGameSuccessPanel& c) { VisitPanel(v, c); },
    {{"NextButtonPressed", &EndGameSuccessPanel::NextButtonPressed}});
}  // namespace

}  // namespace game
