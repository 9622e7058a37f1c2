/*
 * Checks scenery that shatters when a fast enough boss enters its trigger. The fixture builds a
 * wall with a renderer and three fracture bodies, and Hit sends one visitor through a physics
 * step. The result is read from the log, the renderer and whether the fractures are still
 * kinematic.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/break_object_on_collision.h"
#include "platform/physics/physics_fixture.h"
#include "platform/rendering/mesh_renderer.h"

using namespace game;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {

class BreakableSceneryTest : public testing_support::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    wall = GameObject::Create("Wall");
    // Inactive until the renderer and the parent of the fractures are assigned, so that the
    // component wakes with both references set.
    wall->SetActive(false);
    renderer = wall->AddComponent<engine::MeshRenderer>();
    wall->AddComponent<engine::BoxCollider>()->isTrigger = true;
    GameObject* fractures = GameObject::Create("Fractures", &wall->transform());
    for (int i = 0; i < 3; ++i) {
      auto* part = GameObject::Create("Part", &fractures->transform())->AddComponent<Rigidbody>();
      // Kinematic and without gravity the parts stay in place; breaking the wall shows as this
      // flag being cleared.
      part->isKinematic = true;
      part->useGravity = false;
      parts.push_back(part);
    }
    scenery = wall->AddComponent<BreakObjectOnCollision>();
    scenery->_rendererToDisable = renderer;
    scenery->parentOfFractures = fractures;
    wall->SetActive(true);
  }
  // Something that runs into the wall at `speed` along x.
  void Hit(const char* tag, float speed, bool withBody = true) {
    GameObject* boss = GameObject::Create("Orca");
    boss->SetTag(tag);
    // Starts already touching the wall, so a single physics step is enough to report the entry.
    boss->transform().SetPosition({0.5f, 0, 0});
    boss->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    if (withBody) {
      auto* body = boss->AddComponent<Rigidbody>();
      body->isKinematic = true;
      body->velocity = {speed, 0, 0};
    }
    StepPhysics();
    // Removed at once, so that the next Hit on the same wall is a new entry.
    engine::Object::DestroyImmediate(boss);
  }
  bool Broken() const {
    bool any = false;
    for (const Rigidbody* part : parts) any = any || !part->isKinematic;
    return any;
  }

  GameObject* wall = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  BreakObjectOnCollision* scenery = nullptr;
  std::vector<Rigidbody*> parts;
};

TEST_F(BreakableSceneryTest, OnlyAFasterBossBreaksItAndEveryBossEntryIsLogged) {
  struct Case {
    const char* name;
    const char* tag;
    float speed;
    const char* logged;  // null: nothing logged
    bool breaks;
  };
  // The wall is shared by all cases and does not mend, so the breaking case has to come last. The
  // limit itself is excluded: 25 only logs, 25.5 logs and breaks. The shark at 80 shows that the
  // tag counts before the speed.
  const Case cases[] = {
      {"boss at exactly the limit", "Boss", 25.0f, "speed 25", false},
      {"slow boss", "Boss", 3.5f, "speed 3.5", false},
      {"fast shark", "Shark", 80.0f, nullptr, false},
      {"boss just above the limit", "Boss", 25.5f, "speed 25.5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Hit(c.tag, c.speed);
    if (c.logged) {
      EXPECT_EQ(log.messages(), std::vector<std::string>{c.logged});
    } else {
      EXPECT_TRUE(log.messages().empty());
    }
    EXPECT_EQ(Broken(), c.breaks);
    EXPECT_EQ(renderer->enabled(), !c.breaks);
  }
  // Broken is satisfied by one released part; this makes sure that all three were.
  for (const Rigidbody* part : parts) EXPECT_FALSE(part->isKinematic);
}

TEST_F(BreakableSceneryTest, BossWithoutABodyIsReportedAndBreaksNothing) {
  // A body on the wall's side lets the contact through.
  wall->AddComponent<Rigidbody>()->isKinematic = true;
  Hit("Boss", 0.0f, false);
  EXPECT_EQ(log.Count("BreakObjectOnCollision: Orca hit Wall without a Rigidbody"), 1);
  EXPECT_FALSE(Broken());
}

}  // namespace
