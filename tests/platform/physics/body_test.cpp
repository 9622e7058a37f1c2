/*
 * Checks how bodies and character controllers move, by setting up a scene, running a known number
 * of 0.02 s steps and comparing with values worked out by hand. Bodies respond during the physics
 * step, so velocities, forces and MovePosition show their effect only after StepPhysics. A
 * CharacterController moves within its Move call instead, and needs a step only for its trigger
 * callbacks. The expected numbers depend on the step length and on velocity being updated before
 * position.
 */
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

using namespace engine;
using testing::UnorderedElementsAre;
using testing_support::Body;
using testing_support::PhysicsTest;

namespace {

// Force gives 100 / 2 * 0.02 = 1, acceleration 100 * 0.02 = 2 and impulse 4 / 2 = 2, while a
// velocity change is taken as it is.
TEST_F(PhysicsTest, ForcesChangeVelocityByTheirModeOverOneStep) {
  struct Case {
    const char* name;
    ForceMode mode;
    Vector3 push;
    Vector3 velocityAfterOneStep;
  };
  // Mass 2, one step of 0.02 s.
  const Case cases[] = {
      {"force in newtons", ForceMode::Force, {100, 0, 0}, {1, 0, 0}},
      {"acceleration ignores mass", ForceMode::Acceleration, {100, 0, 0}, {2, 0, 0}},
      {"impulse at once, by mass", ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}},
      {"velocity change at once", ForceMode::VelocityChange, {0, 3, 0}, {0, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create("Piece");
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 2.0f;
    rb->useGravity = false;
    rb->AddForce(c.push, c.mode);
    StepPhysics();
    EXPECT_NEAR(glm::length(rb->velocity - c.velocityAfterOneStep), 0.0f, 1e-4f);
    // The position already moves by the new velocity in the same step. Using the old velocity,
    // which is zero, would leave the object at the origin.
    EXPECT_NEAR(glm::length(go->transform().position() - c.velocityAfterOneStep * kFixed), 0.0f, 1e-5f);
    StepPhysics();
    EXPECT_NEAR(glm::length(rb->velocity - c.velocityAfterOneStep), 0.0f, 1e-4f) << "a force lasts one step";
    // Removed so that the next case starts without this body.
    Object::Destroy(go);
  }
}

TEST_F(PhysicsTest, GravityDragAndKinematicBodies) {
  GameObject* falling = GameObject::Create("Falling");
  auto* rb = falling->AddComponent<Rigidbody>();
  StepPhysics(50);
  EXPECT_NEAR(rb->velocity.y, -9.81f, 1e-3f);
  // Adding up the steps gives 9.81 * 0.02 * 0.02 * (1 + 2 + ... + 50) = 5.003 m, where the smooth
  // formula gives 4.905. The tolerance is tight enough to tell the two apart.
  EXPECT_NEAR(falling->transform().position().y, -0.5f * 9.81f * 1.02f, 1e-2f);  // one second, stepwise

  auto* slowed = GameObject::Create("Slowed")->AddComponent<Rigidbody>();
  slowed->useGravity = false;
  slowed->drag = 5.0f;
  slowed->velocity = {10, 0, 0};
  slowed->angularDrag = 5.0f;
  slowed->angularVelocity = {0, 1, 0};
  StepPhysics(10);
  // Each step multiplies the speed by 1 - 5 * 0.02 = 0.9, so ten steps leave about 3.49 of 10. An
  // exponential decay would leave about 3.68 and fail.
  EXPECT_NEAR(slowed->velocity.x, 10.0f * std::pow(0.9f, 10.0f), 1e-3f);
  EXPECT_NEAR(slowed->angularVelocity.y, std::pow(0.9f, 10.0f), 1e-4f);

  GameObject* held = GameObject::Create("Held");
  auto* kinematic = held->AddComponent<Rigidbody>();
  kinematic->isKinematic = true;
  kinematic->velocity = {5, 0, 0};
  // Set while the body is already kinematic, so this push must have no effect in any of the five
  // steps.
  kinematic->AddForce({100, 0, 0});
  StepPhysics(5);
  EXPECT_EQ(held->transform().position(), Vector3(0.0f)) << "neither gravity, velocity nor forces move it";
  kinematic->MovePosition({1, 2, 3});
  kinematic->MoveRotation(math::Euler(0, 90, 0));
  EXPECT_EQ(held->transform().position(), Vector3(0.0f)) << "the move happens in the physics step";
  StepPhysics();
  EXPECT_NEAR(glm::length(held->transform().position() - Vector3(1, 2, 3)), 0.0f, 1e-5f);
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_NEAR(glm::length(held->transform().forward() - Vector3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, SpinTurnsAboutTheWorldAxisAndConstraintsFreezeAxes) {
  GameObject* shark = GameObject::Create("Shark");
  auto* rb = shark->AddComponent<Rigidbody>();
  rb->useGravity = false;
  // Without drag, fifty steps of 0.02 s turn the body by exactly one second's worth of spin.
  rb->angularDrag = 0.0f;
  // The spins of 3 about x and z and the upward speed of 4 below are there to be suppressed; if
  // one got through, the forward or height check would fail.
  rb->constraints = FreezeRotationX | FreezeRotationZ | FreezePositionY;
  rb->angularVelocity = {3, math::kPi / 2.0f, 3};  // a quarter turn per second about y
  rb->velocity = {0, 4, 1};
  StepPhysics(50);
  EXPECT_NEAR(glm::length(shark->transform().forward() - Vector3(1, 0, 0)), 0.0f, 1e-3f) << "positive yaw turns right";
  EXPECT_NEAR(shark->transform().position().y, 0.0f, 1e-6f);
  EXPECT_NEAR(shark->transform().position().z, 1.0f, 1e-4f);

  rb->constraints = RigidbodyConstraintsNone;
  // Drag is still zero, so the value read back is the limit of 7 itself.
  rb->angularVelocity = {0, 50, 0};
  StepPhysics();
  EXPECT_NEAR(rb->angularVelocity.y, 7.0f, 1e-4f) << "spin is cut to maxAngularVelocity";
}

// A spin too small for its length to be a float (its squares underflow) turns
// nothing; it must not turn the pose into NaN either. Angular drag takes every
// turn there: a steered shark that swims on straight for a dozen seconds.
TEST_F(PhysicsTest, ASpinThatHasDiedAwayLeavesThePoseAsItWas) {
  struct Case {
    const char* name;
    Vector3 spin;
    float angularDrag;
    int steps;
  };
  // Squaring 1e-23 gives 1e-46, which a float rounds to zero, so dividing by the length would be 0
  // / 0. In the last case each step keeps 1 - 4 * 0.02 = 0.92 of the spin, and after 700 steps
  // about 9e-26 is left.
  const Case cases[] = {
      {"a spin below the float range squared", {0, 1e-23f, 0}, 0.0f, 1},
      {"a tiny spin about two axes", {1e-30f, 0, 1e-30f}, 0.0f, 1},
      {"a turn that angular drag wore away", {0, 2, 0}, 4.0f, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create("Shark");
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->angularDrag = c.angularDrag;
    rb->angularVelocity = c.spin;
    StepPhysics(c.steps);
    const Quaternion q = go->transform().rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_NEAR(glm::length(go->transform().forward()), 1.0f, 1e-4f);
    // The last case really turns before its spin dies away, so only the two without drag must
    // still face exactly +z.
    if (c.angularDrag == 0.0f) {
      EXPECT_EQ(go->transform().forward(), Vector3(0, 0, 1));
    }
    Object::Destroy(go);
  }
}

TEST_F(PhysicsTest, CharacterControllerSlidesAlongWallsAndStandsOnGround) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Box("Wall", {3, 1, 0}, {1, 4, 40});
  GameObject* walker = GameObject::Create("Walker");
  walker->transform().SetPosition({0, 1, 0});
  auto* cc = walker->AddComponent<CharacterController>();
  // The walker has no collider from the fixture's helpers, so its recorder is added by hand.
  walker->AddComponent<testing_support::ContactRecorder>(&events);
  Step();

  // Into the wall at an angle: stopped in x, free in z.
  int flags = 0;
  // The flags are gathered over all moves, since the first ones do not reach the wall yet. Thirty
  // moves ask for 6 in x and 3 in z. The wall's near face is at 3 - 0.5 = 2.5, and the walker's
  // centre stops its radius of 0.5 short of that.
  for (int i = 0; i < 30; ++i) flags |= cc->Move({0.2f, 0, 0.1f});
  EXPECT_TRUE(flags & CollidedSides);
  EXPECT_NEAR(walker->transform().position().x, 2.5f - 0.5f, 0.02f);
  EXPECT_NEAR(walker->transform().position().z, 3.0f, 1e-3f);

  // Asks for a drop of 2, but the ground's top is at y = 0 and the walker already stands on it
  // with its centre at 1.
  cc->Move({0, -2, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(walker->transform().position().y, 1.0f, 0.02f) << "the capsule's bottom rests on the ground";

  // A trigger ahead is met without any Rigidbody.
  Box("Gate", {0, 1, 6}, {2, 2, 0.5f}, /*trigger=*/true);
  // Takes the walker from about (2, 1, 3) to the gate's centre; a trigger does not stop it.
  cc->Move({-2, 0, 3});
  StepPhysics();
  // Nothing was taken earlier in this test, so the exact match also shows that sliding on the wall
  // and ground recorded no events, though both have recorders.
  EXPECT_THAT(Take(), UnorderedElementsAre("Walker Enter Gate", "Gate Enter Walker"));
}

}  // namespace
