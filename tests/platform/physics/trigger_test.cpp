#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/physics/physics_fixture.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using testing_support::Body;
using testing_support::ContactRecorder;
using testing_support::PhysicsTest;

namespace {

TEST_F(PhysicsTest, TriggerEnterStaysEveryStepAndExitsWhenApart) {
  SphereCollider* shark = Sphere("Shark", {0, 0, 0}, 1.0f, /*trigger=*/true, Body::Kinematic);
  SphereCollider* fish = Sphere("Fish", {5, 0, 0});
  StepPhysics();
  EXPECT_THAT(Take(), IsEmpty());

  fish->transform().SetPosition({1.2f, 0, 0});
  EXPECT_THAT(Take(), IsEmpty()) << "nothing before the next physics step";
  StepPhysics();
  EXPECT_THAT(Take(), UnorderedElementsAre("Shark Enter Fish", "Fish Enter Shark"));
  StepPhysics(2);
  EXPECT_THAT(Take(), UnorderedElementsAre("Shark Stay Fish", "Fish Stay Shark", "Shark Stay Fish", "Fish Stay Shark"));

  // A frame without a fixed step sends nothing.
  Step(1, 0.005f);
  EXPECT_THAT(Take(), IsEmpty());

  shark->transform().SetPosition({-3, 0, 0});
  StepPhysics();
  EXPECT_THAT(Take(), UnorderedElementsAre("Shark Exit Fish", "Fish Exit Shark"));
  StepPhysics();
  EXPECT_THAT(Take(), IsEmpty());
}

// Two sharks wider than the crowd's grid cells: each must meet exactly the
// fish its sphere reaches, wherever they sit in the grid, and the two sharks
// meet each other once.
TEST_F(PhysicsTest, WideTriggersMeetExactlyTheCrowdTheyReach) {
  const float zOffsets[] = {0.0f, 0.7f, -0.7f};
  std::vector<Vector3> fish;
  for (int i = 0; i < 60; ++i) {
    fish.push_back({1.5f * static_cast<float>(i), 0.0f, zOffsets[i % 3]});
    Sphere("f" + std::to_string(i), fish.back(), 0.5f, false, Body::None, /*record=*/false);
  }
  const Vector3 sharks[] = {{20.2f, 0, 0}, {28.2f, 0, 0.3f}};
  Sphere("A", sharks[0], 6.0f, /*trigger=*/true, Body::Kinematic);
  Sphere("B", sharks[1], 6.0f, /*trigger=*/true, Body::Kinematic);
  StepPhysics();

  std::vector<std::string> expected = {"A Enter B", "B Enter A"};
  for (size_t s = 0; s < 2; ++s)
    for (size_t i = 0; i < fish.size(); ++i)
      if (glm::length(fish[i] - sharks[s]) < 6.5f)
        expected.push_back(std::string(s == 0 ? "A" : "B") + " Enter f" + std::to_string(i));
  EXPECT_THAT(Take(), testing::UnorderedElementsAreArray(expected));
}

TEST_F(PhysicsTest, AtLeastOneBodyIsNeededForContacts) {
  struct Case {
    const char* name;
    Body first, second;
    bool controller;  // the second is a character controller instead of a sphere
    // True expects an enter on both sides, false expects silence on both.
    bool heard;
  };
  const Case cases[] = {
      {"two static colliders", Body::None, Body::None, false, false},
      {"kinematic and static", Body::Kinematic, Body::None, false, true},
      {"static and dynamic", Body::None, Body::Dynamic, false, true},
      {"two kinematic", Body::Kinematic, Body::Kinematic, false, true},
      {"character controller and static", Body::None, Body::None, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereCollider* a = Sphere("A", {0, 0, 0}, 1.0f, /*trigger=*/true, c.first);
    // Held as a GameObject because the controller case has no SphereCollider to point to.
    GameObject* b = nullptr;
    // Sphere() can attach the recorder itself, but this branch builds the object by hand and must
    // add one, or "B Enter A" would never be recorded.
    if (c.controller) {
      b = GameObject::Create("B");
      b->transform().SetPosition({0.5f, 0, 0});
      b->AddComponent<CharacterController>();
      b->AddComponent<ContactRecorder>(&events);
    } else {
      b = &Sphere("B", {0.5f, 0, 0}, 0.5f, false, c.second)->gameObject();
    }
    StepPhysics();
    if (c.heard) {
      EXPECT_THAT(Take(), UnorderedElementsAre("A Enter B", "B Enter A"));
    } else {
      EXPECT_THAT(Take(), IsEmpty());
    }
    // Destroy takes effect at the end of the frame, so a step has to run before the next case. The
    // Take() after it drops whatever this pair still sent, which would otherwise show up in the
    // next case's list.
    Object::Destroy(&a->gameObject());
    Object::Destroy(b);
    StepPhysics();
    Take();
  }
}

// The child has a collider but no body of its own, so it belongs to the body on its parent.
// Contacts of that collider are heard on the child and on the object holding the body.
TEST_F(PhysicsTest, BodyOnAParentMakesTheChildColliderMoveWithItAndHearsItsContacts) {
  GameObject* shark = GameObject::Create("Shark");
  Rigidbody* rb = AddBody(*shark, Body::Dynamic);
  shark->AddComponent<ContactRecorder>(&events);
  GameObject* mouth = GameObject::Create("Mouth", &shark->transform());
  mouth->transform().SetLocalPosition({0, 0, 2});
  auto* trigger = mouth->AddComponent<SphereCollider>();
  trigger->isTrigger = true;
  mouth->AddComponent<ContactRecorder>(&events);
  Sphere("Fish", {0, 0, 12});

  EXPECT_EQ(trigger->attachedRigidbody(), rb);
  rb->velocity = {0, 0, 50};  // one unit per step
  // The mouth starts at z = 2 and the fish waits at z = 12. Eight steps of one unit leave the
  // centres 2 apart, still clear; the ninth brings them to 1 apart and the enter is due.
  StepPhysics(8);
  EXPECT_THAT(Take(), IsEmpty());
  StepPhysics();
  // The fish hears a single enter, naming the object that holds the collider and not the one that
  // holds the body.
  EXPECT_THAT(Take(), UnorderedElementsAre("Mouth Enter Fish", "Shark Enter Fish", "Fish Enter Mouth"));
}

// The ways a contact can end early, all while the two still overlap.
enum class EndBy { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider };

// One row of the parameterised test below. ownSideHears is true where only the collider goes and
// the recorder beside it stays active, and false where the whole object is switched off or
// destroyed.
struct EndCase {
  const char* name;
  EndBy how;
  bool ownSideHears;  // the behaviours next to the ended collider still run
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class TriggerEndTest : public PhysicsTest, public testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, ContactEndingMidOverlapSendsOneExitAndNoMoreStays) {
  const EndCase& c = GetParam();
  Sphere("Shark", {0, 0, 0}, 1.0f, /*trigger=*/true, Body::Kinematic);
  SphereCollider* prey = Sphere("Prey", {0.5f, 0, 0});
  auto* sharkRecorder = GameObject::Find("Shark")->GetComponent<ContactRecorder>();
  StepPhysics(2);
  Take();

  switch (c.how) {
    case EndBy::DisableCollider: prey->SetEnabled(false); break;
    case EndBy::DeactivateObject: prey->gameObject().SetActive(false); break;
    case EndBy::DestroyObject: Object::Destroy(&prey->gameObject()); break;
    case EndBy::DestroyCollider: Object::Destroy(prey); break;
  }
  const bool deferred = c.how == EndBy::DestroyObject || c.how == EndBy::DestroyCollider;
  if (deferred) {
    // Destruction waits for the end of the frame; until then the contact holds.
    EXPECT_THAT(Take(), IsEmpty());
    Step(1, 0.005f);
  }
  if (c.ownSideHears) {
    EXPECT_THAT(Take(), UnorderedElementsAre("Shark Exit Prey", "Prey Exit Shark"));
  } else {
    EXPECT_THAT(Take(), ElementsAre("Shark Exit Prey"));
  }
  if (deferred) {
    EXPECT_FALSE(sharkRecorder->lastExit) << "the exited collider is gone; the handle reads empty";
  }

  StepPhysics(3);
  EXPECT_THAT(Take(), IsEmpty());

  if (c.how == EndBy::DisableCollider || c.how == EndBy::DeactivateObject) {
    // Back on while still overlapping: a fresh enter.
    if (c.how == EndBy::DisableCollider)
      prey->SetEnabled(true);
    else
      prey->gameObject().SetActive(true);
    StepPhysics();
    EXPECT_THAT(Take(), UnorderedElementsAre("Shark Enter Prey", "Prey Enter Shark"));
  }
}

// GoogleTest accepts only letters, digits and underscores in these generated names, so the case
// names have no spaces.
INSTANTIATE_TEST_SUITE_P(Physics, TriggerEndTest,
                         testing::Values(EndCase{"DisableCollider", EndBy::DisableCollider, true},
                                         EndCase{"DeactivateObject", EndBy::DeactivateObject, false},
                                         EndCase{"DestroyObject", EndBy::DestroyObject, false},
                                         EndCase{"DestroyCollider", EndBy::DestroyCollider, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Eats whatever enters: switches its collider off and destroys it, from
// inside the callback, as a meal does.
class Eater : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override {
    // Switching off ends the contact at once, while Destroy waits for the end of the frame.
    // Without this line the fish would still be in contact when its own enter is due.
    other.SetEnabled(false);
    Object::Destroy(&other.gameObject());
    ++meals;
  }
  int meals = 0;
};

TEST_F(PhysicsTest, ColliderSwitchedOffInsideACallbackGetsNoStaleNewsFromTheSameStep) {
  // Recording is off for the shark, so the list holds only what the two fish hear. A radius of 2
  // covers both of them in the same step.
  SphereCollider* shark = Sphere("Shark", {0, 0, 0}, 2.0f, /*trigger=*/true, Body::Kinematic, /*record=*/false);
  auto* eater = shark->gameObject().AddComponent<Eater>();
  Sphere("FishA", {0.5f, 0, 0});
  Sphere("FishB", {-0.5f, 0, 0});
  StepPhysics();
  EXPECT_EQ(eater->meals, 2);
  // The shark heard first (it is older); each fish then heard only that its
  // contact ended, not a stale enter from the same step, and nothing after.
  EXPECT_THAT(Take(), UnorderedElementsAre("FishA Exit Shark", "FishB Exit Shark"));
  StepPhysics(2);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(GameObject::Find("FishA"), nullptr);
}

// Hears the end of a contact only.
class ExitListener : public Behaviour {
 public:
  void OnTriggerExit(Collider&) override { ++exits; }
  int exits = 0;
};

TEST_F(PhysicsTest, ContactNewsFollowTheListenersAnObjectHasNow) {
  Sphere("Shark", {0, 0, 0}, 1.0f, /*trigger=*/true, Body::Kinematic);
  SphereCollider* fish = Sphere("Fish", {0.5f, 0, 0}, 0.5f, false, Body::None, /*record=*/false);
  StepPhysics();
  EXPECT_THAT(Take(), ElementsAre("Shark Enter Fish"));

  // A listener added mid-overlap hears from the next step on.
  auto* recorder = fish->gameObject().AddComponent<ContactRecorder>(&events);
  // The contact is older than the recorder, so its first line is a stay and no enter is made up
  // for it.
  StepPhysics();
  EXPECT_THAT(Take(), UnorderedElementsAre("Shark Stay Fish", "Fish Stay Shark"));

  // Once it is gone the fish hears nothing; one that wants exits alone gets just those.
  Object::DestroyImmediate(recorder);
  // The recorder was removed immediately, not at the end of the frame, so the next step finds this
  // listener alone on the fish.
  auto* exits = fish->gameObject().AddComponent<ExitListener>();
  StepPhysics();
  EXPECT_THAT(Take(), ElementsAre("Shark Stay Fish"));
  fish->transform().SetPosition({5, 0, 0});
  StepPhysics();
  EXPECT_THAT(Take(), ElementsAre("Shark Exit Fish"));
  EXPECT_EQ(exits->exits, 1);
}

TEST_F(PhysicsTest, SolidCollidersCollideOnceAndStopAFallingBody) {
  // The box is centred at -0.5 and 1 high, so its top lies at y = 0 and a ball of radius 0.5 rests
  // at y = 0.5.
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  SphereCollider* ball = Sphere("Ball", {0, 3, 0}, 0.5f, false, Body::Dynamic);
  Rigidbody* rb = ball->attachedRigidbody();
  rb->useGravity = true;
  // A trigger in the way neither blocks nor collides.
  Box("Mist", {0, 1.5f, 0}, {4, 0.5f, 4}, /*trigger=*/true);
  StepPhysics(100);
  // Single lines are counted instead of matching the whole list, because the number of stays
  // depends on how many steps the ball spends in the mist.
  const auto seen = Take();
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Ball Collision Ground"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Ground Collision Ball"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Ball Enter Mist"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Ball Exit Mist"), 1);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "resting on the ground, not sunk in";
  EXPECT_NEAR(rb->velocity.y, 0.0f, 0.25f);
  auto* recorder = ball->gameObject().GetComponent<ContactRecorder>();
  EXPECT_NEAR(recorder->lastCollision.normal.y, 1.0f, 1e-3f) << "the normal points from the ground to the ball";
}

TEST_F(PhysicsTest, IgnoredLayerPairsMakeNoContacts) {
  Sphere("A", {0, 0, 0}, 1.0f, true, Body::Kinematic)->gameObject().SetLayer(4);
  Sphere("B", {0.5f, 0, 0})->gameObject().SetLayer(5);
  Physics::IgnoreLayerCollision(4, 5);
  // Set as (4, 5) and asked as (5, 4): the order of the pair does not matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 4));
  StepPhysics();
  EXPECT_THAT(Take(), IsEmpty());
  // The spheres have overlapped all along, but no contact existed while the pair was ignored, so
  // the next step reports an enter and not a stay.
  Physics::IgnoreLayerCollision(4, 5, false);
  StepPhysics();
  EXPECT_THAT(Take(), UnorderedElementsAre("A Enter B", "B Enter A"));
}

}  // namespace
