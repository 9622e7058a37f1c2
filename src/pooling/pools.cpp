#include "pooling/pools.h"

#include "platform/serialization/registry.h"

namespace game {

const char* Pools::GetTypeStr(Types poolType) {
  switch (poolType) {
    case Types::Example: return "Example";
    case Types::PopUpMoneyText: return "PopUpMoneyText";
    case Types::HumanGirl1: return "HumanGirl1";
    case Types::HumanGirl2: return "HumanGirl2";
    case Types::HumanGirl3: return "HumanGirl3";
    case Types::HumanMan1: return "HumanMan1";
    case Types::HumanMan2: return "HumanMan2";
    case Types::HumanMan3: return "HumanMan3";
    case Types::BloodContinuousParticle: return "BloodContinuousParticle";
    case Types::MiniFish: return "MiniFish";
    case Types::IceMiniFish: return "IceMiniFish";
    case Types::IceMiniFishGreen: return "IceMiniFishGreen";
    case Types::MiniArowanaFish: return "MiniArowanaFish";
    case Types::BlueBiggerFish: return "BlueBiggerFish";
    case Types::Turtle: return "Turtle";
    case Types::Penguin: return "Penguin";
    case Types::Seal: return "Seal";
    case Types::Orca: return "Orca";
    case Types::FishBone: return "FishBone";
    case Types::SurfBoardWithGirl: return "SurfBoardWithGirl";
    case Types::SurfBoardWithMan: return "SurfBoardWithMan";
    case Types::BearWithIce: return "BearWithIce";
    case Types::Canoe: return "Canoe";
    case Types::Boat: return "Boat";
    case Types::FishingBoat: return "FishingBoat";
    case Types::CruiseShip: return "CruiseShip";
    case Types::Island: return "Island";
    case Types::CargoShip: return "CargoShip";
    case Types::IceFishingBoat: return "IceFishingBoat";
    case Types::IceBoat: return "IceBoat";
    case Types::Yacht: return "Yacht";
    case Types::IceIsland: return "IceIsland";
  }
  return nullptr;
}

std::string Pools::NameOrNumber(Types poolType) {
  if (const char* name = GetTypeStr(poolType)) return name;
  return std::to_string(static_cast<int32_t>(poolType));
}


namespace {
const engine::EnumRegistration<Pools::Types> kRegisterPoolTypes(
    "Pools.Types",
    {{"Example", 5},         {"PopUpMoneyText", 10},     {"HumanGirl1", 15},         {"HumanGirl2", 20},
     {"HumanGirl3", 25},     {"HumanMan1", 30},          {"HumanMan2", 35},          {"HumanMan3", 40},
     {"BloodContinuousParticle", 100}, {"MiniFish", 200}, {"IceMiniFish", 201},      {"IceMiniFishGreen", 202},
     {"MiniArowanaFish", 203}, {"BlueBiggerFish", 205},  {"Turtle", 206},            {"Penguin", 210},
     {"Seal", 215},          {"Orca", 220},              {"FishBone", 250},          {"SurfBoardWithGirl", 300},
     {"SurfBoardWithMan", 305}, {"BearWithIce", 306},    {"Canoe", 310},             {"Boat", 315},
     {"FishingBoat", 320},   {"CruiseShip", 325},        {"Island", 330},            {"CargoShip", 335},
     {"IceFishingBoat", 340}, {"IceBoat", 345},          {"Yacht", 350},             {"IceIsland", 355}});
const engine::ComponentRegistration<Pools> kRegisterPools("Pools");
}  // namespace

}  // namespace game
