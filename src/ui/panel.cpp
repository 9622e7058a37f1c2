#include "ui/panel.h"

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

}  // namespace game
