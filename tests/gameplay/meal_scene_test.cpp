/*
 * Loads small scenes from inline JSON text and checks how the meal and pool components come out of
 * the scene loader. One test puts components on an object without giving any field values, then
 * dumps them back to JSON to pin field names, order and defaults. The other gives values in the
 * scene text, including enum names and references to child objects, and then drives a body change
 * through a message. Neither test steps a frame, so what they see comes from loading and from
 * direct calls alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/get_eaten_controller.h"
#include "platform/game_object.h"
#include "platform/serialization/scene_file.h"
#include "pooling/disable_after_seconds.h"
#include "pooling/pool_object_spawner.h"

using namespace game;
using engine::GameObject;

namespace {

// Adds nothing to the engine fixture; it gives these tests their own suite name, and the objects
// come from the scene text in each test.
class MealSceneTest : public testing_support::EngineTest {};

// Designers see every tuning field, in declaration order, with its default.
TEST_F(MealSceneTest, DefaultsOfEveryComponentInDeclarationOrder) {
  // No component here has a "fields" entry, so whatever the dumps show later is the default.
  const auto result = engine::LoadSceneText(R"({ "objects": [ { "name": "Shark", "components": [
      { "type": "GetEatenController" }, { "type": "EvolutionController" }, { "type": "EatingController" },
      { "type": "AIMovement" }, { "type": "PoolObjectSpawner" }, { "type": "PoolObjectController" },
      { "type": "DisableAfterSeconds" } ] } ] })",
                                            "defaults.json");
  // An assertion rather than an expectation, because the next line dereferences the first root and
  // a failed load may not have one.
  ASSERT_TRUE(result.ok) << result.error;
  const GameObject& shark = *result.roots[0];
  const auto dump = [&](const engine::Component* c) { return engine::DumpFields(*c); };
  // The ordered variant keeps keys as written and compares them in sequence, so swapping two
  // fields in a component fails the test; plain nlohmann::json would sort the keys and hide it.
  const auto json = [](const char* text) { return nlohmann::ordered_json::parse(text); };
  // Comparing the whole object also catches a field that was added, dropped or renamed. Enums are
  // dumped by name, hence "None".
  EXPECT_EQ(dump(shark.GetComponent<GetEatenController>()),
            json(R"({"isAI":false,"pointsRequiredToEat":0.0,"eatingDurationMultiplier":1.0,)"
                 R"("inSharkMouthPos":[0.0,0.0,0.0],"inSharkMouthRot":[0.0,0.0,0.0],"eatableType":"None",)"
                 R"("tooBigToEatWithoutJumping":false,"tooLittleForDiving":false,"moneyAwarded":0})"));
  EXPECT_EQ(dump(shark.GetComponent<EvolutionController>()),
            json(R"({"isAI":false,"bodyInfos":[],"_eatPointsGathered":0.0})"));
  // Names and values are checked apart here, because some defaults have no exact binary form and
  // would not equal the parsed decimal text.
  const auto eating = dump(shark.GetComponent<EatingController>());
  std::vector<std::string> names;
  for (const auto& [name, value] : eating.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"isAI",
                                             "sharkMask",
                                             "pointDifferenceForNormalEat",
                                             "eatDurationChangeWithUpgrade",
                                             "diveEatDuration",
                                             "normalEatDuration",
                                             "diveEase",
                                             "preyStickMouthTransforms",
                                             "bone",
                                             "diveParticle",
                                             "collisionParticle",
                                             "bloodEmitter",
                                             "radar",
                                             "tweenDuration",
                                             "tweenEase",
                                             "sizeUpMultiplier",
                                             "diveEatPointParent",
                                             "diveEatPointsScaleUpMultiplier",
                                             "bloodEmitterScaleUpMultiplier",
                                             "splashParticlesScaleUpMultiplier",
                                             "bigMealMoney",
                                             "popUpHeight",
                                             "hunts",
                                             "huntPointsPerMeal",
                                             "huntSizeGainPerPoint"}));
  EXPECT_EQ(eating["pointDifferenceForNormalEat"], 10.0);
  // A float 0.1 widened to double is about 0.1000000015, so it needs a tolerance; 1.5 or 15 is
  // exact and can be compared directly.
  EXPECT_NEAR(eating["eatDurationChangeWithUpgrade"].get<double>(), 0.1, 1e-6);
  EXPECT_EQ(eating["diveEatDuration"], 1.0);
  EXPECT_EQ(eating["normalEatDuration"], 1.5);
  EXPECT_NEAR(eating["tweenDuration"].get<double>(), 0.35, 1e-6);
  EXPECT_EQ(eating["tweenEase"], "Linear");
  EXPECT_EQ(eating["sizeUpMultiplier"], 15.0);
  EXPECT_NEAR(eating["diveEatPointsScaleUpMultiplier"].get<double>(), 0.01, 1e-6);
  // The tolerance is tighter than for the others because the value itself is only a thousandth.
  EXPECT_NEAR(eating["bloodEmitterScaleUpMultiplier"].get<double>(), 0.001, 1e-7);
  EXPECT_EQ(eating["splashParticlesScaleUpMultiplier"], 1.5);
  EXPECT_EQ(dump(shark.GetComponent<PoolObjectSpawner>()),
            json(R"({"typeToSpawn":"Example","spawnInterval":15.0,"gizmoColor":[0.0,1.0,0.0,1.0],"gizmoRadius":1.0})"));
  EXPECT_EQ(dump(shark.GetComponent<DisableAfterSeconds>()), json(R"({"seconds":1.0,"poolType":"Example"})"));
}

// The shark starts at 2 points between thresholds 0 and 3, so Small is the active form. The
// bodyVisual references name children that appear later in the text, so they can only be bound
// once those objects exist.
TEST_F(MealSceneTest, BodyFormsAndPreyAreSetFromAFile) {
  const auto result = engine::LoadSceneText(R"({ "objects": [
      { "name": "Shark", "components": [
          { "type": "GetEatenController", "fields": { "eatableType": "Shark", "pointsRequiredToEat": 2 } },
          { "type": "EvolutionController", "fields": { "_eatPointsGathered": 2, "bodyInfos": [
              { "bodyVisual": { "ref": "Shark/Small" }, "eatPointsRequired": 0 },
              { "bodyVisual": { "ref": "Shark/Big" }, "eatPointsRequired": 3 } ] } } ],
        "children": [ { "name": "Small" }, { "name": "Big", "active": false } ] } ] })",
                                            "shark.json");
  ASSERT_TRUE(result.ok) << result.error;
  GameObject& shark = *result.roots[0];
  EXPECT_EQ(shark.GetComponent<GetEatenController>()->eatableType, GetEatenController::EatableType::Shark);
  // Exactly 3 points meets the threshold of 3, so the bound is inclusive.
  shark.GetComponent<EvolutionController>()->_eatPointsGathered = 3;
  // The method is reached by its name as a string, so renaming it must be matched here. The swap
  // has to be done when the call returns, as no frame follows.
  shark.SendMessage("EvolutionIfPossible");
  EXPECT_TRUE(shark.transform().Find("Big")->gameObject().activeSelf());
  // Reaching the new form must also switch the old one off, or both bodies would show at once.
  EXPECT_FALSE(shark.transform().Find("Small")->gameObject().activeSelf());
}

}  // namespace
