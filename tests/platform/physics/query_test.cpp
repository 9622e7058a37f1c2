/*
 * Tests the physics queries, overlap and raycast, and the contact messages against known answers.
 * The first group places five shapes in a fixture and compares names and distances with values
 * that follow from the layout. The last test builds a random crowd instead and takes its answers
 * from a plain scan over every collider with the same shape functions, then expects the world to
 * report the same contacts, overlaps and ray distances. Tests that move or relabel an object
 * state, by stepping or not stepping, when queries must notice the change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/physics/physics_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shapes.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;
using testing_support::Body;
using testing_support::PhysicsTest;

namespace {

constexpr int kWater = 4;

class PhysicsQueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Along +x from the origin: a prey on Default, a trigger on Water, a wall
    // on Water, a capsule, and a level-sized trigger under everything.
    Sphere("Prey", {3, 0, 0}, 0.5f, false, Body::None, false);
    Sphere("Radar", {6, 0, 0}, 1.0f, /*trigger=*/true, Body::None, false)->gameObject().SetLayer(kWater);
    Box("Wall", {10, 0, 0}, {1, 4, 4})->gameObject().SetLayer(kWater);
    auto* capsule = GameObject::Create("Buoy")->AddComponent<CapsuleCollider>();
    capsule->transform().SetPosition({14, 0, 0});
    Box("Sea", {0, -5, 0}, {400, 1, 400}, /*trigger=*/true);
  }
  // Sorted, so callers can list expected names alphabetically without depending on the order in
  // which the query finds them.
  static std::vector<std::string> Names(const std::vector<Ref<Collider>>& found) {
    std::vector<std::string> out;
    for (const auto& c : found) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(PhysicsQueryTest, OverlapSphereFollowsMaskAndTriggerRule) {
  struct Case {
    const char* name;
    Vector3 at;
    float radius;
    int mask;
    QueryTriggerInteraction rule;
    // Set again for each case, so one case's setting does not leak into the next.
    bool globalTriggers;
    std::vector<std::string> expected;
  };
  // Masks hold one bit per layer, so layer 4 becomes 16; passing the layer number itself would
  // select other layers.
  const int water = 1 << kWater;
  const auto Use = QueryTriggerInteraction::UseGlobal, Ignore = QueryTriggerInteraction::Ignore,
             Collide = QueryTriggerInteraction::Collide;
  // The sphere at x 6 with radius 4 spans 2 to 10 and so reaches Prey, Radar and Wall. In the
  // touching case 11.9 - 1.4 = 10.5 is exactly the wall's face, while the capsule begins 1.6 away
  // at 13.5.
  const Case cases[] = {
      {"all layers, triggers by default", {6, 0, 0}, 4.0f, Physics::AllLayers, Use, true, {"Prey", "Radar", "Wall"}},
      {"water only", {6, 0, 0}, 4.0f, water, Use, true, {"Radar", "Wall"}},
      {"triggers ignored", {6, 0, 0}, 4.0f, Physics::AllLayers, Ignore, true, {"Prey", "Wall"}},
      {"global setting off", {6, 0, 0}, 4.0f, Physics::AllLayers, Use, false, {"Prey", "Wall"}},
      {"collide beats the global setting", {6, 0, 0}, 4.0f, water, Collide, false, {"Radar", "Wall"}},
      {"empty mask", {6, 0, 0}, 4.0f, 0, Use, true, {}},
      {"touching the box face counts", {11.9f, 0, 0}, 1.4f, Physics::AllLayers, Use, true, {"Wall"}},
      {"the wide trigger is found far from the middle", {150, -5, 150}, 1.0f, Physics::AllLayers, Use, true, {"Sea"}},
      {"capsule side", {14.7f, 0.4f, 0}, 0.3f, Physics::AllLayers, Use, true, {"Buoy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Physics::SetQueriesHitTriggers(c.globalTriggers);
    EXPECT_EQ(Names(Physics::OverlapSphere(c.at, c.radius, c.mask, c.rule)), c.expected);
  }

  // An object moved to another layer is found under that layer from the next frame on.
  GameObject::Find("Prey")->SetLayer(kWater);
  Step();
  // Radar is on the same layer and in range, but is dropped as a trigger.
  EXPECT_EQ(Names(Physics::OverlapSphere({6, 0, 0}, 4.0f, water, Ignore)), (std::vector<std::string>{"Prey", "Wall"}));
}

TEST_F(PhysicsQueryTest, OverlapSphereNonAllocFillsAtMostTheBuffer) {
  Ref<Collider> one[1];
  // Two colliders match but there is room for one. Which of them is stored is left open, so the
  // next check accepts either.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({6, 0, 0}, 4.0f, one, 1 << kWater), 1);
  EXPECT_TRUE(one[0]->gameObject().name() == "Radar" || one[0]->gameObject().name() == "Wall");
  // Raw pointers are accepted as well as Ref elements. The return value counts the entries filled,
  // not the size of the buffer.
  Collider* many[8] = {};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({6, 0, 0}, 4.0f, many, 1 << kWater), 2);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({6, 0, 0}, 4.0f, std::span<Collider*>(), Physics::AllLayers), 0);
  // A negative radius finds nothing and is reported in the log.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({6, 0, 0}, -1.0f, many), 0);
  EXPECT_TRUE(log.Contains("OverlapSphereNonAlloc ignored"));
}

TEST_F(PhysicsQueryTest, RaycastReportsTheNearestHitThatPassesTheFilters) {
  struct Case {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction rule;
    const char* expected;  // null: no hit
    float distance;
  };
  const auto Use = QueryTriggerInteraction::UseGlobal, Ignore = QueryTriggerInteraction::Ignore;
  // Distances run from the origin to the near surface: 3 - 0.5 = 2.5 for Prey, 10 - 0.5 = 9.5 for
  // Wall, and 20 + 4.5 = 24.5 down to Sea. They are in world units even for the direction (7, 0,
  // 0). A ray starting inside Prey passes on to Wall at 9.5 - 3 = 6.5.
  const Case cases[] = {
      {"nearest first", {0, 0, 0}, {1, 0, 0}, Physics::Infinity, Physics::AllLayers, Use, "Prey", 2.5f},
      {"direction need not be unit", {0, 0, 0}, {7, 0, 0}, Physics::Infinity, Physics::AllLayers, Use, "Prey", 2.5f},
      {"mask skips the prey", {0, 0, 0}, {1, 0, 0}, Physics::Infinity, 1 << kWater, Use, "Radar", 5.0f},
      {"triggers ignored", {0, 0, 0}, {1, 0, 0}, Physics::Infinity, 1 << kWater, Ignore, "Wall", 9.5f},
      {"too short", {0, 0, 0}, {1, 0, 0}, 2.0f, Physics::AllLayers, Use, nullptr, 0},
      {"from inside the prey it is not hit",
       {3, 0, 0},
       {1, 0, 0},
       Physics::Infinity,
       Physics::AllLayers,
       Ignore,
       "Wall",
       6.5f},
      {"the capsule beyond the wall",
       {12, 0, 0},
       {1, 0, 0},
       Physics::Infinity,
       Physics::AllLayers,
       Ignore,
       "Buoy",
       1.5f},
      {"straight down to the sea, no length limit",
       {50, 20, 50},
       {0, -1, 0},
       Physics::Infinity,
       Physics::AllLayers,
       Use,
       "Sea",
       24.5f},
      {"default layers skip Ignore Raycast",
       {0, 0, -3},
       {0, 0, 1},
       Physics::Infinity,
       Physics::DefaultRaycastLayers,
       Use,
       nullptr,
       0},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, Physics::Infinity, Physics::AllLayers, Use, nullptr, 0},
  };
  // Only the case starting at z -3 meets this sphere from outside, and there the mask leaves out
  // layer 2. The rays from the origin start inside it, so Prey can still be their nearest hit.
  Sphere("Hidden", {0, 0, 0}, 0.5f, false, Body::None, false)->gameObject().SetLayer(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.rule);
    ASSERT_EQ(found, c.expected != nullptr);
    // A miss leaves no hit to inspect.
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The direction is normalised here because some cases pass a longer one; the distance would
    // otherwise be scaled by its length.
    EXPECT_NEAR(glm::length(hit.point - (c.origin + math::Normalized(c.direction) * c.distance)), 0.0f, 1e-3f);
    EXPECT_LT(glm::dot(hit.normal, c.direction), 0.0f) << "the normal faces the ray";
  }
}

TEST_F(PhysicsQueryTest, QueriesSeeObjectsMovedSinceTheLastStep) {
  StepPhysics();
  GameObject::Find("Prey")->transform().SetPosition({-30, 0, 0});
  // No step lies between the move and this query, so the new position has to be picked up by the
  // query itself. A radius of 1 stays well above Sea, leaving Prey as the only match.
  EXPECT_THAT(Names(Physics::OverlapSphere({-30, 0, 0}, 1.0f)), ElementsAre("Prey"));
  EXPECT_TRUE(Physics::Raycast({-30, 5, 0}, {0, -1, 0}, 10.0f));
}

// The grid must find exactly the pairs and overlaps that testing every
// collider against every other finds, with mixed sizes, a few very wide
// shapes and shapes far from the crowd.
TEST_F(PhysicsTest, GridFindsTheSameContactsAndOverlapsAsTestingEveryPair) {
  // A fixed seed makes a failure repeatable with the same standard library. The draws below sit in
  // braces, which guarantee left-to-right evaluation; as ordinary function arguments their order
  // would be unspecified and the scene could differ between compilers.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-60.0f, 60.0f), size(0.2f, 3.0f), height(-2.0f, 2.0f);
  std::vector<Collider*> all;
  for (int i = 0; i < 400; ++i) {
    const std::string name = "C" + std::to_string(i);
    const Vector3 at{pos(rng), height(rng), pos(rng)};
    // Every third collider gets a kinematic body. The rest have none, so the crowd also contains
    // overlapping pairs that must stay silent.
    const Body body = i % 3 == 0 ? Body::Kinematic : Body::None;
    Collider* c = nullptr;
    if (i % 5 == 4) {
      c = Box(name, at, {size(rng), size(rng), size(rng)}, true, body);
      // Turns the box about y by up to 180 degrees either way, so box tests are not limited to
      // shapes aligned with the axes.
      c->transform().SetEulerAngles({0, pos(rng) * 3.0f, 0});
    } else {
      c = Sphere(name, at, size(rng) * 0.5f, true, body);
    }
    all.push_back(c);
  }
  // Far larger than the other shapes, whose radii stay at or below 1.5, so it spans a large part
  // of the crowd.
  all.push_back(Sphere("Wide", {10, 0, 10}, 40.0f, true));
  all.push_back(Box("FarAway", {5000, 0, -5000}, {1, 1, 1}, true, Body::Kinematic));
  StepPhysics();

  std::set<std::string> expected;
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = 0; j < all.size(); ++j) {
      if (i == j) continue;
      // A pair in which neither collider has a rigidbody sends no message, even when the shapes
      // overlap.
      const bool body = all[i]->attachedRigidbody() || all[j]->attachedRigidbody();
      if (body && detail::ShapesOverlap(all[i]->ShapeNow(), all[j]->ShapeNow()))
        expected.insert(all[i]->gameObject().name() + " Enter " + all[j]->gameObject().name());
    }
  const auto seen = Take();
  ASSERT_GT(expected.size(), 50u) << "the scene should be crowded enough to mean something";
  // Order is ignored but repeats are not: a contact reported twice fails just as a missing one
  // does.
  EXPECT_THAT(seen, UnorderedElementsAreArray(expected));

  // The centre, a point off to one side and a corner of the crowd. All shapes here are triggers,
  // so the query must let triggers through to agree with the scan.
  for (const Vector3 at : {Vector3{0, 0, 0}, Vector3{-50, 1, 30}, Vector3{59, 0, -59}}) {
    std::vector<std::string> brute;
    for (Collider* c : all)
      if (detail::SphereOverlapsShape(c->ShapeNow(), at, 20.0f)) brute.push_back(c->gameObject().name());
    std::vector<std::string> found;
    for (const auto& c : Physics::OverlapSphere(at, 20.0f)) found.push_back(c->gameObject().name());
    EXPECT_THAT(found, UnorderedElementsAreArray(brute));
  }
  // Rays across the crowd meet the nearest shape that a plain scan finds.
  std::uniform_real_distribution<float> angle(0.0f, 2.0f * math::kPi);
  for (int k = 0; k < 50; ++k) {
    const float a = angle(rng);
    // The slight rise of 0.05 makes rays cross shapes at changing heights, not all in one flat
    // plane.
    const Vector3 o{pos(rng), 0.0f, pos(rng)}, d{std::cos(a), 0.05f, std::sin(a)};
    const Vector3 dir = glm::normalize(d);
    float best = Physics::Infinity;
    std::string nearest;
    for (Collider* c : all) {
      float t;
      Vector3 n;
      // The best distance so far is passed as the limit, so it shrinks as nearer shapes turn up. t
      // is read only after RayShape has reported a hit.
      if (detail::RayShape(c->ShapeNow(), o, dir, best, t, n) && t < best) best = t, nearest = c->gameObject().name();
    }
    RaycastHit hit;
    const bool found = Physics::Raycast(o, dir, hit, Physics::Infinity, Physics::AllLayers);
    // An empty name means the scan met nothing, and then the world must miss as well.
    ASSERT_EQ(found, !nearest.empty());
    if (found) {
      // Only the distance is compared, so two shapes met at the same distance cannot cause a false
      // failure.
      EXPECT_NEAR(hit.distance, best, 1e-4f);
    }
  }
}

}  // namespace
