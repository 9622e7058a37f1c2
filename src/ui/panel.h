#pragma once
// Panel: one of the game's screens, a UI object under the canvas. UIManager
// switches between them.

#include <cstdint>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/serialization/enum_table.h"

namespace game {

class Panel : public engine::Behaviour {
 public:
  // Scene data stores these values; the unused members are reserved names.
  enum class Type : int32_t {
    None = 0,
    Main = 5,
    Game = 10,
    Upgrade = 15,
    Revive = 16,
    WheelOfFortune = 20,
    ChestRoom = 25,
    LevelCompleted = 30,
    FailedLevel = 40,
    Continue = 45,
    SingleChest = 50,
    Tutorial = 60,
    Rate = 70,
    LockUI = 160,
    Empty = 170,
    Shop = 190,
    ItemUnlockedPanel = 210,
    Settings = 220,
    LevelSelection = 250,
    Loading = 260,
    TapToStart = 265,
    YardPanel = 270,
    LevelSuccess = 275,
  };

  // The members' names, for logs and scene files alike.
  static constexpr engine::EnumMember<Type> kTypeMembers[] = {
      {Type::None, "None"},
      {Type::Main, "Main"},
      {Type::Game, "Game"},
      {Type::Upgrade, "Upgrade"},
      {Type::Revive, "Revive"},
      {Type::WheelOfFortune, "WheelOfFortune"},
      {Type::ChestRoom, "ChestRoom"},
      {Type::LevelCompleted, "LevelCompleted"},
      {Type::FailedLevel, "FailedLevel"},
      {Type::Continue, "Continue"},
      {Type::SingleChest, "SingleChest"},
      {Type::Tutorial, "Tutorial"},
      {Type::Rate, "Rate"},
      {Type::LockUI, "LockUI"},
      {Type::Empty, "Empty"},
      {Type::Shop, "Shop"},
      {Type::ItemUnlockedPanel, "ItemUnlockedPanel"},
      {Type::Settings, "Settings"},
      {Type::LevelSelection, "LevelSelection"},
      {Type::Loading, "Loading"},
      {Type::TapToStart, "TapToStart"},
      {Type::YardPanel, "YardPanel"},
      {Type::LevelSuccess, "LevelSuccess"},
  };

  Type panelType = Type::None;
  bool isAlwaysPopup = false;     // shown as a pop-up whatever the caller asks
  bool isCurrentlyPopup = false;  // written by UIManager each time the panel is selected
  bool isCurrentlyOpen = false;   // true while UIManager has it on top
  // An overlay of the panel, active only while the panel is on top; may be empty.
  engine::Ref<engine::GameObject> filterImage;

  const char* TypeName() const override { return "Panel"; }
};

const char* ToString(Panel::Type type);

}  // namespace game
