#pragma once
// Pools: the pool types that scene settings name, and their names.

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/serialization/enum_table.h"

namespace game {

class Pools : public engine::Behaviour {
 public:
  // Values are fixed: scene settings store them. The gaps are unassigned.
  enum class Types : int32_t {
    Example = 5,
    PopUpMoneyText = 10,
    HumanGirl1 = 15,
    HumanGirl2 = 20,
    HumanGirl3 = 25,
    HumanMan1 = 30,
    HumanMan2 = 35,
    HumanMan3 = 40,
    BloodContinuousParticle = 100,
    MiniFish = 200,
    IceMiniFish = 201,
    IceMiniFishGreen = 202,
    MiniArowanaFish = 203,
    BlueBiggerFish = 205,
    Turtle = 206,
    Penguin = 210,
    Seal = 215,
    Orca = 220,
    FishBone = 250,
    SurfBoardWithGirl = 300,
    SurfBoardWithMan = 305,
    BearWithIce = 306,
    Canoe = 310,
    Boat = 315,
    FishingBoat = 320,
    CruiseShip = 325,
    Island = 330,
    CargoShip = 335,
    IceFishingBoat = 340,
    IceBoat = 345,
    Yacht = 350,
    IceIsland = 355,
  };

  // The members' names, for logs and scene files alike.
  static constexpr engine::EnumMember<Types> kTypesMembers[] = {
      {Types::Example, "Example"},
      {Types::PopUpMoneyText, "PopUpMoneyText"},
      {Types::HumanGirl1, "HumanGirl1"},
      {Types::HumanGirl2, "HumanGirl2"},
      {Types::HumanGirl3, "HumanGirl3"},
      {Types::HumanMan1, "HumanMan1"},
      {Types::HumanMan2, "HumanMan2"},
      {Types::HumanMan3, "HumanMan3"},
      {Types::BloodContinuousParticle, "BloodContinuousParticle"},
      {Types::MiniFish, "MiniFish"},
      {Types::IceMiniFish, "IceMiniFish"},
      {Types::IceMiniFishGreen, "IceMiniFishGreen"},
      {Types::MiniArowanaFish, "MiniArowanaFish"},
      {Types::BlueBiggerFish, "BlueBiggerFish"},
      {Types::Turtle, "Turtle"},
      {Types::Penguin, "Penguin"},
      {Types::Seal, "Seal"},
      {Types::Orca, "Orca"},
      {Types::FishBone, "FishBone"},
      {Types::SurfBoardWithGirl, "SurfBoardWithGirl"},
      {Types::SurfBoardWithMan, "SurfBoardWithMan"},
      {Types::BearWithIce, "BearWithIce"},
      {Types::Canoe, "Canoe"},
      {Types::Boat, "Boat"},
      {Types::FishingBoat, "FishingBoat"},
      {Types::CruiseShip, "CruiseShip"},
      {Types::Island, "Island"},
      {Types::CargoShip, "CargoShip"},
      {Types::IceFishingBoat, "IceFishingBoat"},
      {Types::IceBoat, "IceBoat"},
      {Types::Yacht, "Yacht"},
      {Types::IceIsland, "IceIsland"},
  };

  const char* TypeName() const override { return "Pools"; }

  // The member's name, or null for a value that is no member.
  static const char* GetTypeStr(Types poolType);
  // The member's name, or its number for a value that is no member.
  static std::string NameOrNumber(Types poolType);
};

}  // namespace game
