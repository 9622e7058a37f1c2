// Every kit piece can be put in a scene file by a designer, shows its tuning
// fields with their defaults, and the configuration-only pieces find their
// neighbours when the scene loads.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "auxiliary/collision_particle_emitter.h"
#include "auxiliary/get_hit_controller.h"
#include "auxiliary/particle_hit_other_players_controller.h"
#include "auxiliary/survivability_controller.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/serialization/scene_file.h"

using namespace game;
using engine::GameObject;

namespace {

class KitSceneTest : public testing_support::EngineTest {};

TEST_F(KitSceneTest, EveryKitPieceLoadsWithItsDefaults) {
  // All pieces sit on one object, so those that look for a neighbour can find it there. Only four
  // fields are given a value; the rest must come out with their defaults.
  const auto result = engine::LoadSceneText(R"({ "objects": [ { "name": "Kit", "components": [
      { "type": "SphereCollider" }, { "type": "ParticleSystem" }, { "type": "NavMeshAgent" },
      { "type": "Collectable" }, { "type": "CollectableStacker" }, { "type": "CollectableSpawner" },
      { "type": "PayArea" }, { "type": "UnlockArea", "fields": { "payUpAmount": 30 } }, { "type": "UpgradeArea" },
      { "type": "AI" }, { "type": "BackAndForthMovement", "fields": { "axis": "Z" } }, { "type": "BigToSmallDoScale" },
      { "type": "ScaleUpAndDown" }, { "type": "AnimateTiling" }, { "type": "FireEventOnClick" },
      { "type": "CaptureImage" }, { "type": "PlayTweenAnimationOnEnable" }, { "type": "PowerUp" },
      { "type": "SplineController" }, { "type": "ObjectSpawnerMessageHandler" },
      { "type": "SurvivabilityController", "fields": { "totalHp": 120 } }, { "type": "GetHitController" },
      { "type": "ParticleHitOtherPlayersController" }, { "type": "CollisionParticleEmitter" } ] } ] })",
                                            "kit.json");
  // Stops the test on a failed load, since the roots read next might not exist.
  ASSERT_TRUE(result.ok) << result.error;
  const GameObject& kit = *result.roots[0];
  const auto dump = [&](const char* type) {
    // Takes the first component whose type name matches. A missing one gives a null value, which
    // differs from the expected text and so fails the comparison instead of crashing.
    for (const auto& c : kit.components())
      if (std::string(c->TypeName()) == type) return engine::DumpFields(*c);
    return nlohmann::ordered_json();
  };
  // Parsed as ordered JSON, in which the order of keys counts when comparing. The expected texts
  // therefore fix the order in which fields are shown as well as their names and values.
  const auto json = [](const char* text) { return nlohmann::ordered_json::parse(text); };
  EXPECT_EQ(dump("Collectable"), json(R"({"collectableType":"None","collectableState":"Active"})"));
  EXPECT_EQ(dump("CollectableStacker"),
            json(R"({"distanceBetweenStackElements":0.2,"stackCapacity":20,"stackParent":null,)"
                 R"("detachCollectibleInterval":0.05,"takeMetalInterval":0.05,"collectableList":[],)"
                 R"("maxTextShowUpInterval":3.0,"maxText":null})"));
  // Shows a value from the scene next to an untouched reference: payUpAmount is the given 30, and
  // the unset text is null.
  EXPECT_EQ(dump("UnlockArea"), json(R"({"payUpAmount":30,"_payUpAmountText":null})"));
  EXPECT_EQ(dump("AI"), json(R"({"stepLenght":4.0,"playerOrPowerUpCheckRadius":20.0,"playerLayerMask":[],)"
                             R"("powerUpLayerMask":[],"powerUpCollectPercentage":0,"playerFollowPercentage":0,)"
                             R"("speedMultiplier":1.0})"));
  EXPECT_EQ(dump("BigToSmallDoScale"),
            json(R"({"startScaleMultiplier":2.0,"scaleDownDuration":0.75,"ease":"InQuart"})"));
  // The axis is written by name in the scene and comes back by name, not as a number.
  EXPECT_EQ(dump("BackAndForthMovement")["axis"], "Z");
  EXPECT_EQ(dump("GetHitController"), json(R"({"hitAmountNeededFor1Hit":30.0})"));
  EXPECT_EQ(dump("SurvivabilityController"), json(R"({"totalHp":120,"isAI":false,"characterVisual":null})"));

  const auto* survivability = kit.GetComponent<SurvivabilityController>();
  // The lookup asks for the base type Collider and finds the kit's SphereCollider.
  EXPECT_EQ(survivability->ownCollider(), kit.GetComponent<engine::Collider>());
  // The starting value must be taken after the scene's fields are applied; taken earlier it would
  // miss the 120.
  EXPECT_EQ(survivability->startingTotalHp(), 120);
  EXPECT_EQ(kit.GetComponent<GetHitController>()->survivabilityController(), survivability);
  EXPECT_EQ(kit.GetComponent<ParticleHitOtherPlayersController>()->particleSystem(),
            kit.GetComponent<engine::ParticleSystem>());
}

// Characters are told from scenery by their tags, walls by their layer.
TEST_F(KitSceneTest, ParticleHitsOnCharactersAndBumpsIntoWallsAreNoticed) {
  // Hero, Rival and Rock all stand 2 units from the sprayer, so only their tags set them apart.
  // The spray lives 1 s at speed 10 and reaches 10 units, well short of the bumper's group at z =
  // 17 and beyond. The bumper flies without gravity, so it meets the wall head on.
  const auto result = engine::LoadSceneText(R"({ "objects": [
      { "name": "Sprayer", "components": [
          { "type": "ParticleSystem", "fields": { "main": { "startSpeed": 10, "startLifetime": 1 },
                                                 "collision": { "enabled": true } } },
          { "type": "ParticleHitOtherPlayersController" } ] },
      { "name": "Hero", "tag": "Player", "transform": { "position": [2, 0, 0] },
        "components": [ { "type": "SphereCollider" } ] },
      { "name": "Rival", "tag": "AI", "transform": { "position": [-2, 0, 0] },
        "components": [ { "type": "SphereCollider" } ] },
      { "name": "Rock", "transform": { "position": [0, 0, 2] }, "components": [ { "type": "SphereCollider" } ] },
      { "name": "Bumper", "transform": { "position": [0, 5, 20] }, "components": [
          { "type": "Rigidbody", "fields": { "useGravity": false, "velocity": [0, 0, 10] } },
          { "type": "SphereCollider" }, { "type": "CollisionParticleEmitter" } ] },
      { "name": "Wall", "layer": "Walls", "transform": { "position": [0, 5, 23] },
        "components": [ { "type": "BoxCollider", "fields": { "size": [10, 10, 1] } } ] },
      { "name": "Crate", "transform": { "position": [0, 5, 17] },
        "components": [ { "type": "BoxCollider", "fields": { "size": [10, 10, 1] } } ] } ] })",
                                            "hits.json");
  ASSERT_TRUE(result.ok) << result.error;
  auto* sprayer = result.roots[0]->GetComponent<ParticleHitOtherPlayersController>();
  // Roots come in the order of the scene text, so inserting an object before Bumper shifts this
  // index.
  auto* bumper = result.roots[4]->GetComponent<CollisionParticleEmitter>();
  // Half a second at speed 10 allows 5 units of flight. The wall's near face is at 22.5, only 2.5
  // from the bumper's start at 20, so the contact falls within these frames.
  Step(30);
  // Two characters in reach every fixed step once the spray is 0.2 s old; the rock is no character.
  EXPECT_GE(sprayer->charactersHit(), 2 * 20);
  // Hero and Rival are equally far away on opposite sides, so their hits come in pairs. An odd
  // total would mean that one was missed or something else was counted.
  EXPECT_EQ(sprayer->charactersHit() % 2, 0);
  // The crate has the wall's size and lies just as far behind the start, but it is not on the
  // Walls layer.
  EXPECT_EQ(bumper->wallHits(), 1) << "the wall ahead, not the crate behind";
}

}  // namespace
