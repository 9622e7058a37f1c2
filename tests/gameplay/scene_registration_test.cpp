/*
 * Loads gameplay components from scene text and checks that their registration with the engine is
 * complete. One test loads components without any fields and compares their dumped values with the
 * expected defaults; the other sets references, numbers and an enum from text and then calls the
 * boat's methods by name. Changing a field's name, order or default, or the name of a method used
 * here, means changing these strings too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "gameplay/break_object_on_collision.h"
#include "gameplay/continuous_looper.h"
#include "gameplay/move_forward.h"
#include "gameplay/object_to_multiple_pieces.h"
#include "gameplay/shark_movement_controller.h"
#include "platform/game_object.h"
#include "platform/serialization/scene_file.h"

using namespace game;
using engine::GameObject;

namespace {

class GameplaySceneTest : public testing_support::EngineTest {};

// Designers see every tuning field, in declaration order, with its default.
TEST_F(GameplaySceneTest, DefaultsOfEveryComponentInDeclarationOrder) {
  const auto result = engine::LoadSceneText(R"({ "objects": [ { "name": "Shark", "components": [
      { "type": "AnimationsHandler" }, { "type": "SharkMovementController" }, { "type": "MoveForward" },
      { "type": "ContinuousLooper" }, { "type": "ObjectToMultiplePieces" }, { "type": "BreakObjectOnCollision" },
      { "type": "ParticleSpawnPointHolder" }, { "type": "ParticleSpawnPoint" } ] } ] })",
                                            "defaults.json");
  // Stops the test on a failed load, since the next line takes the first root.
  ASSERT_TRUE(result.ok) << result.error;
  const GameObject& shark = *result.roots[0];
  // Compared as JSON values, so that 10 and 10.0 are one number, but in order.
  const auto dump = [&](const engine::Component* c) { return engine::DumpFields(*c); };
  // The ordered type keeps the keys as written. Plain nlohmann::json sorts them by name, so two
  // swapped fields would go unnoticed.
  const auto json = [](const char* text) { return nlohmann::ordered_json::parse(text); };
  EXPECT_EQ(
      dump(shark.GetComponent<SharkMovementController>()),
      json(
          R"({"rotationMultiplier":0.1,"joystickMovementRotationMultiplier":20.0,)"
          R"("rotationSlerpSpeed":0.5,"turningAnimInputThreshold":0.25,"resetToForwardMovementDelay":0.25,)"
          R"("useRigidbody":true,"_joystickMovementEnabled":false,"holdRadius":160.0,"followsSteeringSetting":false})"));
  // The movement tests rely on these defaults: 10 * 1.5 gives their boosted 15 and 10 * 0.25 their
  // slowed 2.5.
  EXPECT_EQ(dump(shark.GetComponent<MoveForward>()),
            json(R"({"isPlayer":false,"speedUpgrade":0.5,"moveSpeed":10.0,"boostDuration":1.0,"boostMultiplier":1.5,)"
                 R"("slowDownMultiplier":0.25,"canMove":false,"notAffectedByShift":false,"localMove":false,)"
                 R"("moveToTransformForward":false,"moveOnlyWhilePressed":false})"));
  EXPECT_EQ(dump(shark.GetComponent<ContinuousLooper>()), json(R"({"loopPointsParent":null,"speed":25.0})"));
  // The holder list stays empty although the object carries a ParticleSpawnPointHolder, because
  // holders are gathered only when useParticles is true.
  EXPECT_EQ(
      dump(shark.GetComponent<ObjectToMultiplePieces>()),
      json(R"({"toEnable":[],"toDisable":[],"collidersToDisable":[],"randomForceMagnitude":10.0,"topForce":5.0,)"
           R"("particleSpawnPointHolders":[],"oneTimeParticle":null,"useParticles":false,"particleType":"Example",)"
           R"("enableRigidbodies":false})"));
  EXPECT_EQ(dump(shark.GetComponent<BreakObjectOnCollision>()),
            json(R"({"_rendererToDisable":null,"parentOfFractures":null,"otherObjectSpeedNeededToBreak":25.0})"));
}

TEST_F(GameplaySceneTest, ReferencesAndOperationsWorkFromAFile) {
  // The boat's components refer to Hull and Piece before the text defines them, so references can
  // be resolved only once the objects exist. useParticles keeps its default of false, so no
  // PoolManager is needed.
  const auto result = engine::LoadSceneText(R"({ "objects": [
      { "name": "Route", "children": [ { "name": "P1" }, { "name": "P2" } ] },
      { "name": "Boat", "components": [
          { "type": "ContinuousLooper", "fields": { "loopPointsParent": { "ref": "Route" }, "speed": 12 } },
          { "type": "ObjectToMultiplePieces", "fields": {
              "toEnable": [ { "ref": "Boat/Piece" } ], "toDisable": [ { "ref": "Boat/Hull" } ],
              "particleType": "BloodContinuousParticle" } } ],
        "children": [ { "name": "Hull" }, { "name": "Piece", "active": false,
                        "components": [ { "type": "Rigidbody", "fields": { "isKinematic": true } } ] } ] } ] })",
                                            "boat.json");
  ASSERT_TRUE(result.ok) << result.error;
  // Roots keep the order of the text: Route is 0 and Boat is 1.
  GameObject& boat = *result.roots[1];
  EXPECT_EQ(boat.GetComponent<ContinuousLooper>()->LoopPoints().size(), 2u);
  // No frame has been stepped yet, so the loop has to start during loading.
  EXPECT_TRUE(boat.GetComponent<ContinuousLooper>()->LoopTween().IsActive());
  // The method is found by its registered name, which the compiler cannot check against the class.
  boat.SendMessage("ToMultiplePieces");
  EXPECT_FALSE(boat.transform().Find("Hull")->gameObject().activeSelf());
  EXPECT_TRUE(boat.transform().Find("Piece")->gameObject().activeSelf());
  boat.SendMessage("ResetDestruction");
  EXPECT_TRUE(boat.transform().Find("Hull")->gameObject().activeSelf());
  // Piece sleeps again because enableRigidbodies is false by default.
  EXPECT_FALSE(boat.transform().Find("Piece")->gameObject().activeSelf());
}

}  // namespace
