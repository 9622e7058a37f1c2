// The tweened effects designers drop on objects: a pop-in that shrinks, a
// pulse, a swing along an axis.

#include <gtest/gtest.h>

#include "auxiliary/back_and_forth_movement.h"
#include "auxiliary/big_to_small_do_scale.h"
#include "auxiliary/scale_up_and_down.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "vector_near.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class EffectTweensTest : public testing_support::EngineTest {
 protected:
  // Runs up to `seconds` of game time since the first frame.
  void RunTo(float seconds) {
    while (_now + kStep / 2 < seconds) {
      Step();
      _now += kStep;
    }
  }
  float _now = 0.0f;
};

using testing_support::VectorNear;

TEST_F(EffectTweensTest, BigToSmallStartsAtTwiceItsScaleAndSettlesAfterThreeQuartersOfASecond) {
  GameObject* go = GameObject::Create("Coin");
  go->transform().SetLocalScale({1, 2, 3});
  go->AddComponent<BigToSmallDoScale>();
  Step();  // the first frame starts the shrink
  _now = 0.0f;
  EXPECT_THAT(go->transform().localScale(), VectorNear({2, 4, 6})) << "at the start";
  RunTo(0.5f);
  // InQuart: (2/3)^4 of the way after two thirds of the time.
  EXPECT_THAT(go->transform().localScale(), VectorNear(Vector3(1, 2, 3) * (2.0f - 16.0f / 81.0f))) << "at 0.5 s";
  RunTo(0.75f);
  EXPECT_THAT(go->transform().localScale(), VectorNear({1, 2, 3})) << "at 0.75 s";
  RunTo(2.0f);
  EXPECT_THAT(go->transform().localScale(), VectorNear({1, 2, 3})) << "long after";
}

TEST_F(EffectTweensTest, ScaleUpAndDownPulsesToATenthAndAHalfMoreForever) {
  GameObject* go = GameObject::Create("Badge");
  go->transform().SetLocalScale({2, 2, 2});
  go->AddComponent<ScaleUpAndDown>();
  Step();
  _now = 0.0f;
  for (int cycle = 0; cycle < 3; ++cycle) {
    RunTo(cycle * 0.5f + 0.25f);
    EXPECT_THAT(go->transform().localScale(), VectorNear({2.4f, 2.4f, 2.4f})) << "up";
    RunTo(cycle * 0.5f + 0.5f);
    EXPECT_THAT(go->transform().localScale(), VectorNear({2, 2, 2})) << "down";
  }
}

TEST_F(EffectTweensTest, BackAndForthSwingsAlongTheObjectsOwnAxisAndStartsOverEachCycle) {
  struct Case {
    BackAndForthMovement::Axis axis;
    Vector3 far;  // where the swing turns, from a start at (1, 0, 0) on an object turned 90 degrees right
  };
  const Case cases[] = {{BackAndForthMovement::Axis::X, {1, 0, -3}},
                        {BackAndForthMovement::Axis::Y, {1, 3, 0}},
                        {BackAndForthMovement::Axis::Z, {4, 0, 0}},
                        {static_cast<BackAndForthMovement::Axis>(7), {1, 0, 0}}};  // no axis: no swing
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("Buoy");
    go->transform().SetPosition({1, 0, 0});
    go->transform().SetLocalEulerAngles({0, 90, 0});
    auto* swing = go->AddComponent<BackAndForthMovement>();
    swing->moveAmount = 3.0f;
    swing->moveDuration = 0.5f;
    swing->axis = c.axis;
    Step();
    _now = 0.0f;
    RunTo(0.5f);
    EXPECT_THAT(go->transform().localPosition(), VectorNear(c.far)) << "turning point";
    RunTo(1.0f);
    EXPECT_THAT(go->transform().localPosition(), VectorNear({1, 0, 0})) << "back at the start";
    RunTo(1.5f);
    EXPECT_THAT(go->transform().localPosition(), VectorNear(c.far)) << "next cycle";
    engine::Object::Destroy(go);
    Step();
  }
}

}  // namespace
