/*
 * Checks a boat that follows route points in a loop by means of a tween. Point and Boat build the
 * route and the boat, frames are stepped, and the tests look at the position and at the tween
 * handle from LoopTween. The route is read when the loop starts, so enabling, disabling,
 * restarting and copying all come down to which tween is running and which points it was given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "gameplay/continuous_looper.h"
#include "platform/game_object.h"

using namespace game;
using engine::GameObject;
using engine::Vector3;

namespace {

class ContinuousLooperTest : public testing_support::EngineTest {
 protected:
  GameObject* Point(const std::string& name, engine::Transform& parent, const Vector3& world) {
    GameObject* p = GameObject::Create(name, &parent);
    p->transform().SetPosition(world);
    return p;
  }
  // A boat set up inactive, as a scene file would, then woken.
  ContinuousLooper* Boat(engine::Transform* route, float speed = 25.0f) {
    boat = GameObject::Create("Boat");
    boat->SetActive(false);
    auto* looper = boat->AddComponent<ContinuousLooper>();
    looper->loopPointsParent = route;
    looper->speed = speed;
    boat->SetActive(true);
    return looper;
  }
  GameObject* boat = nullptr;
};

TEST_F(ContinuousLooperTest, PassesThePointsInHierarchyOrderAndStartsOverAfterTheLast) {
  GameObject* route = GameObject::Create("Route");
  GameObject* a = Point("A", route->transform(), {0, 0, 0});
  Point("B", a->transform(), {0, 0, 10});  // depth first: A's child comes before A's next sibling
  Point("C", route->transform(), {10, 0, 10});
  Point("Off", route->transform(), {50, 0, 50})->SetActive(false);
  ContinuousLooper* looper = Boat(&route->transform());
  // Four points were made, but the inactive one is left out of the route.
  ASSERT_EQ(looper->LoopPoints().size(), 3u);

  const std::vector<std::pair<char, Vector3>> points = {{'A', {0, 0, 0}}, {'B', {0, 0, 10}}, {'C', {10, 0, 10}}};
  std::string passed;
  for (int frame = 0; frame < 240; ++frame) {
    Step();
    for (const auto& [name, at] : points) {
      // The boat covers about 0.42 units per frame, so a reach of 0.6 cannot be jumped over. It
      // can hold for several frames in a row, which is why a name is added only when it differs
      // from the last one.
      if (engine::math::Distance(boat->transform().position(), at) < 0.6f && (passed.empty() || passed.back() != name))
        passed += name;
    }
  }
  // 4 s at 25 units per second on a route of about 20 units: more than four rounds.
  ASSERT_GE(passed.size(), 12u);
  EXPECT_EQ(passed.substr(0, 12), "ABCABCABCABC");
}

TEST_F(ContinuousLooperTest, TravelsAtItsSpeedFacingTheWayItGoes) {
  GameObject* route = GameObject::Create("Route");
  Point("Far", route->transform(), {0, 0, 100});
  Boat(&route->transform(), 25.0f);
  Step(60);
  // Sixty frames are one second, so 25 units. The tolerance of 0.5 allows for slightly more than
  // one frame of travel.
  EXPECT_NEAR(boat->transform().position().z, 25.0f, 0.5f);
  EXPECT_NEAR(boat->transform().forward().z, 1.0f, 1e-3f);
}

TEST_F(ContinuousLooperTest, DisablingStopsWhereItIsAndEnablingStartsFromThePointsAsTheyAreThen) {
  GameObject* route = GameObject::Create("Route");
  GameObject* far = Point("Far", route->transform(), {0, 0, 100});
  ContinuousLooper* looper = Boat(&route->transform(), 25.0f);
  // Half a second at 25 units per second takes the boat to about z = 12.5.
  Step(30);
  looper->SetEnabled(false);
  EXPECT_FALSE(looper->LoopTween().IsActive());
  const Vector3 stopped = boat->transform().position();
  Step(30);
  EXPECT_EQ(boat->transform().position(), stopped);

  // Placed level with the stopped boat, so the new route runs purely along x. One second later x
  // should be 25 with z unchanged; a loop using the old points would go on along z instead.
  far->transform().SetPosition({100, 0, stopped.z});
  looper->SetEnabled(true);
  Step(60);
  EXPECT_NEAR(boat->transform().position().x, 25.0f, 0.5f);
  EXPECT_NEAR(boat->transform().position().z, stopped.z, 0.01f);

  // StopLoop ends the tween while the component stays enabled, unlike the disabling above.
  looper->StopLoop();
  EXPECT_FALSE(looper->LoopTween().IsActive());
}

TEST_F(ContinuousLooperTest, StartingAgainReplacesTheRunningLoop) {
  GameObject* route = GameObject::Create("Route");
  Point("Far", route->transform(), {0, 0, 100});
  ContinuousLooper* looper = Boat(&route->transform(), 25.0f);
  Step(30);
  // A handle kept from before the restart still refers to the first tween. Its being inactive
  // shows that the old loop was ended rather than left to pull the boat along with the new one.
  const engine::Tween first = looper->LoopTween();
  looper->StartLoop();
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(looper->LoopTween().IsActive());
}

TEST_F(ContinuousLooperTest, CopyLoopsOnItsOwnAndLeavesTheOriginalLooping) {
  GameObject* route = GameObject::Create("Route");
  Point("Far", route->transform(), {0, 0, 100});
  ContinuousLooper* original = Boat(&route->transform());
  Step(10);
  GameObject* copy = GameObject::Instantiate(*boat);
  auto* copied = copy->GetComponent<ContinuousLooper>();
  EXPECT_TRUE(original->LoopTween().IsActive());
  EXPECT_TRUE(copied->LoopTween().IsActive());
  // Copying a boat in mid-loop must not share its tween, or stopping the copy would stop the
  // original too, which the last check rules out.
  EXPECT_NE(copied->LoopTween(), original->LoopTween());
  copied->StopLoop();
  EXPECT_TRUE(original->LoopTween().IsActive());
}

TEST_F(ContinuousLooperTest, RouteThatCannotBeFollowedIsReportedAndNothingMoves) {
  struct Case {
    const char* name;
    bool withRoute;
    float speed;
    const char* logged;
  };
  const Case cases[] = {
      {"no route", false, 25.0f, "ContinuousLooper: Boat has no route points to follow (no loopPointsParent)"},
      {"zero speed", true, 0.0f, "ContinuousLooper: speed of Boat must be above 0, not 0"},
      {"negative speed", true, -3.5f, "ContinuousLooper: speed of Boat must be above 0, not -3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the count of 1 below belongs to this boat alone, with ten
    // frames in which a repeated message would show.
    log.Clear();
    GameObject* route = GameObject::Create("Route");
    Point("Far", route->transform(), {0, 0, 100});
    ContinuousLooper* looper = Boat(c.withRoute ? &route->transform() : nullptr, c.speed);
    Step(10);
    EXPECT_FALSE(looper->LoopTween().IsActive());
    EXPECT_EQ(boat->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(log.Count(c.logged), 1);
    // Both objects go at once, so the next case starts with no boat or route left over.
    engine::Object::DestroyImmediate(boat);
    engine::Object::DestroyImmediate(route);
  }
}

}  // namespace
