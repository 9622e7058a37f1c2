/*
 * Checks path finding over flat regions and the agents that walk them, first on a small area drawn
 * by hand and then on a wide field of squares. One fixture lays out four rectangles before each of
 * its tests; a test then places an agent, gives it a destination and steps frames until position,
 * remaining distance and path status can be compared with figures worked out by hand. Other checks
 * call NavMesh directly to add, sample and remove regions or to calculate a path without an agent.
 * Regions and the captured log are shared within a test, so leftovers from one check can affect
 * the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine_fixture.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_region.h"
#include "platform/random.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// An L of three rectangles: the corner at (10, 10) must be walked around.
//   z 20 +---------+-------------------+
//        |    B    |         C         |
//   z 10 +---------+-------------------+ x 30
//        |    A    |
//   z 0  +---------+ x 10
// and an island D at x 100..110, joined to nothing.
class NavigationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Positions are centres and sizes are full extents: A at (5, 5) with size 10 by 10 covers x 0
    // to 10 and z 0 to 10. A and C meet only in the point (10, 10), which is why the shortest way
    // between them bends there.
    Rect("A", {5, 0, 5}, {10, 10});
    Rect("B", {5, 0, 15}, {10, 10});
    Rect("C", {20, 0, 15}, {20, 10});
    Rect("D", {105, 0, 5}, {10, 10});
  }
  // The transform supplies the centre and size the extents, with the second number of size running
  // along z. A test can later find the region's object by the name given here.
  static NavMeshRegion* Rect(const std::string& name, const Vector3& at, const Vector2& size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    auto* region = go->AddComponent<NavMeshRegion>();
    region->size = size;
    // Enabled before the size was set: take it again.
    region->SetEnabled(false);
    region->SetEnabled(true);
    return region;
  }
  // With these values full speed is reached in 5 / 50 = 0.1 s and a half turn takes 180 / 720 =
  // 0.25 s, so travel time stays close to length / speed. The timing check below depends on that.
  NavMeshAgent* Agent(const Vector3& at) {
    GameObject* go = GameObject::Create("Shark");
    go->transform().SetPosition(at);
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 5.0f;
    agent->acceleration = 50.0f;
    agent->angularSpeed = 720.0f;
    return agent;
  }
  // Covers A and B as one rectangle and C as the other, with a small margin for rounding. D is
  // left out on purpose: an agent that jumped to the island counts as having left the area.
  static bool Walkable(const Vector3& p) {
    auto in = [&](float x0, float x1, float z0, float z1) {
      return p.x >= x0 - 1e-3f && p.x <= x1 + 1e-3f && p.z >= z0 - 1e-3f && p.z <= z1 + 1e-3f;
    };
    return in(0, 10, 0, 20) || in(10, 30, 10, 20);
  }
};

TEST_F(NavigationTest, AgentWalksAroundTheCornerAndArrivesWithACompletePath) {
  NavMeshAgent* agent = Agent({2, 0, 2});
  ASSERT_TRUE(agent->SetDestination({25, 0, 15}));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  // Three corners are the start, the bend at (10, 10) and the destination.
  ASSERT_EQ(agent->pathCorners().size(), 3u);
  EXPECT_NEAR(glm::distance(agent->pathCorners()[1], Vector3(10, 0, 10)), 0.0f, 1e-3f);
  // The legs are (8, 8) and (15, 5), so the length is about 11.31 + 15.81 = 27.13. At speed 5 that
  // is about 5.4 s, or some 326 frames at 60 per second.
  const float length = std::sqrt(128.0f) + std::sqrt(250.0f);
  EXPECT_NEAR(agent->remainingDistance(), length, 1e-3f);

  bool stayedOnTheArea = true;
  int frames = 0;
  // The cap of 600 frames ends the loop if the agent gets stuck; the position check after it then
  // fails instead of the test hanging. The area is checked on every frame because a cut corner
  // would not show in the final position.
  for (; frames < 600 && agent->remainingDistance() > 1e-3f; ++frames) {
    Step();
    stayedOnTheArea = stayedOnTheArea && Walkable(agent->transform().position());
  }
  EXPECT_TRUE(stayedOnTheArea);
  EXPECT_NEAR(glm::distance(agent->transform().position(), Vector3(25, 0, 15)), 0.0f, 1e-3f);
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  // About length / speed seconds, plus a little for speeding up and braking.
  EXPECT_NEAR(frames / 60.0f, length / 5.0f, 0.3f);
  // Facing the way it went on the last leg.
  const Vector3 lastLeg = glm::normalize(Vector3(15, 0, 5));
  // A dot product above 0.99 allows about 8 degrees between the facing and the last leg.
  EXPECT_GT(glm::dot(agent->transform().forward(), lastLeg), 0.99f);
  Step(10);
  EXPECT_EQ(agent->velocity(), Vector3(0.0f)) << "it stays at the destination";
}

TEST_F(NavigationTest, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
  struct Case {
    const char* name;
    Vector3 destination;
    // The point of the joined area closest to the destination, where the agent should end up.
    Vector3 reachedAt;
  };
  // For (20, 4) the edge of C at z 10 is 6 away and the edge of A at x 10 is 10 away, so the agent
  // goes to (20, 10). For the island, C's corner (30, 10) is nearer than anything on A or B,
  // although the destination itself lies on a region.
  const Case cases[] = {
      {"off the area", {50, 0, 50}, {30, 0, 20}},
      {"in the hole of the L", {20, 0, 4}, {20, 0, 10}},
      {"on an island not joined to the start", {105, 0, 5}, {30, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* agent = Agent({2, 0, 2});
    ASSERT_TRUE(agent->SetDestination(c.destination));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    // The agent keeps reporting the point it was asked for, not the substitute it walks to.
    EXPECT_EQ(agent->destination(), c.destination);
    // The longest of these walks is about 34 units, or roughly 7 s, so 600 frames leave time to
    // arrive.
    Step(600);
    EXPECT_NEAR(glm::distance(agent->transform().position(), c.reachedAt), 0.0f, 1e-2f);
    EXPECT_NEAR(agent->remainingDistance(), 0.0f, 1e-3f);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial) << "still partial on arrival";
    Object::Destroy(&agent->gameObject());
    Step();
  }
}

TEST_F(NavigationTest, StoppingDistanceStopStoppedAndDisabledAgents) {
  NavMeshAgent* agent = Agent({2, 0, 2});
  agent->stoppingDistance = 2.0f;
  // The way is straight along z from 2 to 18; stopping 2 short leaves the agent at z 16 with 2
  // still remaining.
  agent->SetDestination({2, 0, 18});
  Step(300);
  EXPECT_NEAR(agent->transform().position().z, 16.0f, 1e-2f);
  EXPECT_NEAR(agent->remainingDistance(), 2.0f, 1e-2f);

  agent->SetDestination({8, 0, 2});
  // Stopping holds the agent but keeps the new destination: once released it walks there without a
  // second SetDestination, again ending 2 short.
  agent->isStopped = true;
  Step(60);
  EXPECT_NEAR(agent->transform().position().z, 16.0f, 1e-2f) << "held in place";
  agent->isStopped = false;
  Step(300);
  EXPECT_NEAR(agent->remainingDistance(), 2.0f, 1e-2f);

  agent->SetEnabled(false);
  EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
  EXPECT_TRUE(log.Contains("SetDestination can only be called on an active agent"));
  EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavigationTest, AgentOffTheAreaGetsNoPathAndBadRegionsAreRefused) {
  NavMeshAgent* agent = Agent({60, 0, 60});
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(agent->Warp({9.8f, 0, 5}));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({5, 0, 5}));

  log.Clear();
  // The third corner (5, 0, 2) dents the outline inwards between (10, 0, 0) and (10, 0, 10). The
  // next outline has its three corners on one line, so it encloses nothing.
  EXPECT_EQ(NavMesh::AddRegion({{0, 0, 0}, {10, 0, 0}, {5, 0, 2}, {10, 0, 10}, {0, 0, 10}}), -1);
  EXPECT_TRUE(log.Contains("not convex"));
  EXPECT_EQ(NavMesh::AddRegion({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}), -1);
  EXPECT_TRUE(log.Contains("no area"));

  NavMeshHit hit;
  // The nearest edge of C is at x 30, 5 away from the sample point, so a limit of 6 finds it and a
  // limit of 4 does not.
  EXPECT_TRUE(NavMesh::SamplePosition({35, 0, 15}, hit, 6.0f));
  EXPECT_NEAR(glm::distance(hit.position, Vector3(30, 0, 15)), 0.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
  EXPECT_FALSE(NavMesh::SamplePosition({35, 0, 15}, hit, 4.0f));

  // Switching a region off takes it out of the area.
  GameObject::Find("C")->SetActive(false);
  NavMeshPath path;
  // Without C the destination is no longer on a region, and the closest point that can be reached
  // is on B's edge at x 10, level with z 15.
  ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {25, 0, 15}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  EXPECT_NEAR(glm::distance(path.corners.back(), Vector3(10, 0, 15)), 0.0f, 1e-3f);
}

// A designer's outline may repeat a corner (a double click, or the first one
// again at the end); the region still lies at the height of its corners.
TEST_F(NavigationTest, RepeatedCornersDoNotChangeTheHeightOfARegion) {
  struct Case {
    const char* name;
    std::vector<Vector3> corners;
  };
  // Two equal neighbouring corners make an edge of zero length, and a cross product taken with it
  // is zero. A height or normal derived from just that part of the outline would be useless.
  const Case cases[] = {
      {"a corner twice in a row", {{200, 2, 0}, {200, 2, 0}, {210, 2, 0}, {210, 2, 10}, {200, 2, 10}}},
      {"the first corner again at the end", {{200, 2, 0}, {210, 2, 0}, {210, 2, 10}, {200, 2, 10}, {200, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int id = NavMesh::AddRegion(c.corners);
    ASSERT_GE(id, 0);
    NavMeshHit hit;
    // The limit of 0.5 is part of the check: a region wrongly placed at height 0 would be 2 away
    // and not be found.
    ASSERT_TRUE(NavMesh::SamplePosition({205, 2, 5}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 2.0f, 1e-4f);
    // Both outlines cover the same ground, so the first must go or it could answer for the second.
    NavMesh::RemoveRegion(id);
  }
}

// A destination far off the area (a point thrown out along a direction) still
// gives a partial path that ends on the area; one that is not a number gives
// no path at all.
TEST_F(NavigationTest, FarOrNonFiniteDestinationsAreHandledWithoutLeavingTheArea) {
  // These values are finite, but their squares overflow a float, whose maximum is about 3.4e38:
  // 1e20 squared is 1e40. A plain squared distance would become infinite for every candidate
  // point, leaving no nearest one.
  const Vector3 farAway[] = {{1e20f, 0, 15}, {-3e38f, 0, 3e38f}, {3e38f, 0, -3e38f}};
  for (const Vector3& to : farAway) {
    SCOPED_TRACE(math::ToString(to));
    NavMeshAgent* agent = Agent({2, 0, 2});
    ASSERT_TRUE(agent->SetDestination(to));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    for (const Vector3& corner : agent->pathCorners()) EXPECT_TRUE(Walkable(corner)) << math::ToString(corner);
    Step(30);
    EXPECT_TRUE(Walkable(agent->transform().position()));
    Object::Destroy(&agent->gameObject());
    Step();
  }

  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // One bad component is enough for a refusal, even the height, and infinities are refused with
  // the same message as NaN.
  for (const Vector3& to : {Vector3(5, nan, 5), Vector3(inf, 0, 5), Vector3(5, 0, -inf)}) {
    SCOPED_TRACE(math::ToString(to));
    log.Clear();
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 2}, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_TRUE(log.Contains("refused: not a number"));
  }
}

}  // namespace

namespace {

// A bay of many square regions with gaps: the nearest walkable point of any
// point, on the area, in a gap or far outside, is the nearest point of the
// nearest square, however the regions are filed for the look-up.
class NavigationGridTest : public EngineTest {};

TEST_F(NavigationGridTest, NearestWalkablePointOverManyRegionsMatchesTheNearestSquare) {
  struct Square {
    float x0, z0, size;
  };
  std::vector<Square> squares;
  for (int x = 0; x < 12; ++x)
    for (int z = 0; z < 9; ++z) {
      // Skips cells where x and z leave the same remainder by 5, for example (1, 1), where 7 + 3 =
      // 10. The holes form diagonals, so many sample points fall between regions.
      if ((x * 7 + z * 3) % 5 == 0) continue;  // gaps
      // Squares of 10 touch their neighbours, while those of 6 leave a strip 4 wide before the
      // next cell.
      const Square s{x * 10.0f, z * 10.0f, (x + z) % 3 == 0 ? 6.0f : 10.0f};
      squares.push_back(s);
      ASSERT_GE(
          NavMesh::AddRegion(
              {{s.x0, 0, s.z0}, {s.x0 + s.size, 0, s.z0}, {s.x0 + s.size, 0, s.z0 + s.size}, {s.x0, 0, s.z0 + s.size}}),
          0);
    }
  for (int i = 0; i < 2000; ++i) {
    // The field spans x 0 to 120 and z 0 to 90, so samples reach 40 beyond it on every side.
    const Vector3 p(Random::Range(-40.0f, 160.0f), 0.0f, Random::Range(-40.0f, 130.0f));
    float expected = std::numeric_limits<float>::max();
    for (const Square& s : squares) {
      // Distance to the square along x, zero when p.x lies within its span: for x0 = 20 and size
      // 10, p.x = 15 gives 5, 25 gives 0 and 33 gives 3.
      const float dx = std::max({s.x0 - p.x, 0.0f, p.x - (s.x0 + s.size)});
      const float dz = std::max({s.z0 - p.z, 0.0f, p.z - (s.z0 + s.size)});
      expected = std::min(expected, std::sqrt(dx * dx + dz * dz));
    }
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(p, hit, 1e6f)) << math::ToString(p);
    ASSERT_NEAR(hit.distance, expected, 1e-3f) << math::ToString(p);
  }
}

}  // namespace
