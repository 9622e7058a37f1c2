/*
 * Moves objects along paths and punches their scale, stepping frames and comparing the transform
 * with positions worked out from speed and time. A path begins where the object stands and runs
 * through the given points; a punch swings away from the current scale and must return to it. Both
 * kinds are taken through loops, early ends and unusual settings. Frames last a sixtieth of a
 * second, so frame counts convert directly to distances.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/tween/tweens.h"
#include "vector_near.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

class TweenPathTest : public testing_support::EngineTest {};

using testing_support::VectorNear;

TEST_F(TweenPathTest, EvenlySpacedPointsArePassedOnTimeAndTheRestartLoopGoesBackToTheFirst) {
  GameObject* go = GameObject::Create("Surfer");
  engine::Transform& t = go->transform();
  // The object starts at the origin, so the route is 3 units long and 1.5 s means 2 units a
  // second, or one point every 30 frames.
  Tween path = Tweens::Path(t, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 1.5f).SetEase(Ease::Linear).SetLoops(2);
  Step(30);
  EXPECT_THAT(t.position(), VectorNear({1, 0, 0}, 1e-4f));
  Step(30);
  EXPECT_THAT(t.position(), VectorNear({2, 0, 0}, 1e-4f));
  Step(29);
  // After 89 frames the object has covered 89 / 30 units, one frame's travel (1/30) short of the
  // last point.
  EXPECT_THAT(t.position(), VectorNear({3.0f - 1.0f / 30.0f, 0, 0}, 1e-4f));
  Step(1);  // the second loop starts over where the first began
  EXPECT_THAT(t.position(), VectorNear({0, 0, 0}, 1e-4f));
  Step(15);
  EXPECT_THAT(t.position(), VectorNear({0.5f, 0, 0}, 1e-4f));
  Step(75);
  // 180 frames make two full loops. The last one ends on the final point instead of wrapping to
  // the start, and lands there exactly.
  EXPECT_FALSE(path.IsActive());
  EXPECT_EQ(t.position(), Vector3(3, 0, 0));
}

TEST_F(TweenPathTest, ACurvedRoutePassesItsPointsInOrderFacingAhead) {
  GameObject* go = GameObject::Create("Boat");
  engine::Transform& t = go->transform();
  const std::vector<Vector3> route = {{0, 0, 6}, {6, 2, 6}, {6, 0, 0}};
  Tweens::Path(t, route, 4.0f, 10).SetEase(Ease::Linear).SetLookAt(0.01f).SetLoops(-1, LoopType::Restart);

  // Where (and in which frame) the boat came closest to each point during the first loop.
  std::vector<float> nearest(route.size(), 1e9f);
  // The frame numbers prove the order of the points; the distances alone would also accept a route
  // run backwards.
  std::vector<int> when(route.size(), -1);
  Vector3 firstStep;
  for (int frame = 1; frame <= 240; ++frame) {
    Step(1);
    // Kept to compare with the first frame of the second loop, which must land on the same spot.
    if (frame == 1) firstStep = t.position();
    if (frame == 10) {
      // The boat starts at the origin and the first point lies straight ahead on z, so forward
      // should still be close to +z this early.
      EXPECT_GT(t.forward().z, 0.9f);  // heading for the first point
    }
    for (size_t i = 0; i < route.size(); ++i) {
      const float d = glm::length(t.position() - route[i]);
      if (d < nearest[i]) {
        nearest[i] = d;
        when[i] = frame;
      }
    }
  }
  // Each point is met within one frame's travel (about 0.08 units here).
  for (size_t i = 0; i < route.size(); ++i) EXPECT_LT(nearest[i], 0.1f) << "point " << i;
  EXPECT_LT(when[0], when[1]);
  EXPECT_LT(when[1], when[2]);
  Step(1);  // the second loop: back at the start, then along the same route
  EXPECT_THAT(t.position(), VectorNear(firstStep, 1e-3f));
  // One frame of the second loop has already run, so when[0] - 1 more reach the frame in which the
  // first loop met this point.
  Step(when[0] - 1);
  EXPECT_THAT(t.position(), VectorNear(route[0], 0.1f));
}

TEST_F(TweenPathTest, AYoyoPathFacesTheWayItTravels) {
  GameObject* go = GameObject::Create("Fish");
  engine::Transform& t = go->transform();
  // With look-ahead the facing must follow the direction of travel. On the yoyo's way back that
  // means turning round to -z, although the path itself is unchanged.
  Tweens::Path(t, {{0, 0, 10}}, 1.0f).SetEase(Ease::Linear).SetLookAt(0.05f).SetLoops(2, LoopType::Yoyo);
  Step(30);
  EXPECT_GT(t.forward().z, 0.99f);
  Step(60);  // halfway back
  EXPECT_NEAR(t.position().z, 5.0f, 1e-3f);
  EXPECT_LT(t.forward().z, -0.99f);
}

TEST_F(TweenPathTest, SpeedBasedPathAndDegeneratePaths) {
  GameObject* go = GameObject::Create("Shark");
  // For a speed-based path the 5.0f is units per second: 10 units take 2 s, so 60 frames cover
  // half.
  Tween path = Tweens::Path(go->transform(), {{0, 0, 10}}, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
  Step(60);
  EXPECT_FLOAT_EQ(path.Duration(), 2.0f);
  EXPECT_THAT(go->transform().position(), VectorNear({0, 0, 5}, 1e-3f));

  GameObject* still = GameObject::Create("Still");
  still->transform().SetPosition({1, 2, 3});
  Tween empty = Tweens::Path(still->transform(), {}, 1.0f);
  // Both points equal the starting position, so the length is 0 and the speed-based duration is 0
  // too. The empty path above is not speed-based and keeps its own second.
  Tween same = Tweens::Path(still->transform(), {{1, 2, 3}, {1, 2, 3}}, 1.0f).SetSpeedBased();
  Step(1);
  EXPECT_FALSE(same.IsActive());  // nothing to travel: over at once
  Step(60);
  EXPECT_FALSE(empty.IsActive());
  EXPECT_EQ(still->transform().position(), Vector3(1, 2, 3));
}

class TweenPunchTest : public testing_support::EngineTest {};

TEST_F(TweenPunchTest, ASingleSwingPeaksAtThePunchAndComesHomeExactly) {
  GameObject* go = GameObject::Create("Text");
  go->transform().SetLocalScale({2, 2, 2});
  // With a vibrato of 0 there is a single swing. Halfway, the full punch is added to the starting
  // scale: 2 + 1, 2 + 0.5 and 2 + 0.
  Tween punch = Tweens::PunchScale(go->transform(), {1, 0.5f, 0}, 1.0f, 0, 0.5f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_THAT(go->transform().localScale(), VectorNear({3, 2.5f, 2}, 1e-4f));
  Step(30);
  EXPECT_FALSE(punch.IsActive());
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenPunchTest, ElasticityDecidesHowFarItSwingsBackPastTheStart) {
  struct Case {
    float elasticity;
    bool dipsBelowStart;
  };
  // Elasticity 0 keeps the scale from swinging below its start, while 1 lets it go past on the
  // other side.
  for (const Case c : {Case{0.0f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.elasticity);
    GameObject* go = GameObject::Create("Timer");
    engine::Transform& t = go->transform();
    // The level timer's warning: a looping punch of 1.25 on all axes, twice a second.
    Tween punch = Tweens::PunchScale(t, Vector3(1.25f), 1.0f, 2, c.elasticity).SetEase(Ease::OutQuad).SetLoops(-1);
    float lowest = 1.0f, highest = 1.0f;
    for (int frame = 1; frame <= 300; ++frame) {
      Step(1);
      lowest = std::min(lowest, t.localScale().x);
      // The extremes are gathered over 300 frames, five whole loops, so drift from one loop to the
      // next would show as well.
      highest = std::max(highest, t.localScale().x);
      if (frame % 60 == 0) {
        EXPECT_THAT(t.localScale(), VectorNear(Vector3(1.0f), 1e-4f));  // home at every loop's end
      }
    }
    EXPECT_GT(highest, 2.0f);
    EXPECT_EQ(lowest < 0.9f, c.dipsBelowStart);
    // An endless punch has no last loop to finish, yet killing it with completion must still
    // restore the exact starting scale.
    punch.Kill(true);
    EXPECT_EQ(t.localScale(), Vector3(1.0f));
  }
}

TEST_F(TweenPunchTest, BadPunchSettingsAreClampedWithALogLine) {
  GameObject* go = GameObject::Create("Pop");
  // Both settings are out of range. The punch must still play with clamped values and be home
  // after its 0.5 s, or 30 frames.
  Tweens::PunchScale(go->transform(), Vector3(5.0f), 0.5f, -3, 7.0f);
  EXPECT_TRUE(log.Contains("vibrato cannot be negative"));
  EXPECT_TRUE(log.Contains("elasticity must be within 0..1"));
  Step(30);
  EXPECT_EQ(go->transform().localScale(), Vector3(1.0f));
}

}  // namespace
