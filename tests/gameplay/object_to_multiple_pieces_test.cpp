/*
 * Breaks a boat into pieces and puts it back together, checking poses, physics, effects and log
 * lines along the way. Build assembles the boat asleep and wakes it last; ToMultiplePieces then
 * frees it from the mouth, hides the hull and throws the pieces, and ResetDestruction brings the
 * hull back and returns the pieces to their recorded poses. Thrown velocities can be read only
 * after a physics step. Effects need both useParticles and a PoolManager, which AddBloodPool
 * supplies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "gameplay/object_to_multiple_pieces.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/rendering/particle_system.h"
#include "pooling/pool_manager.h"
#include "vector_near.h"

using namespace game;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

namespace {

using testing_support::VectorNear;

struct PieceSetup {
  const char* name;
  Vector3 localPosition;
  Vector3 localEuler;
};
// Used both to build the pieces and to check them after a reset. The rotations are about different
// axes and the positions differ, so a pose restored to the wrong piece is noticed.
const PieceSetup kPieces[] = {
    {"Bow", {0, 0, 1}, {0, 30, 0}},
    {"Stern", {0, 0.5f, -1}, {10, 0, 0}},
    {"Mast", {0.25f, 2, 0}, {0, 0, 45}},
};

class BreakablePreyTest : public testing_support::EngineTest {
 protected:
  // A boat carried in a shark's mouth: an intact hull with a collider, and
  // sleeping pieces with bodies and effect anchors. Built asleep and then
  // woken, as a scene or pool copy is.
  void Build(bool useParticles, bool enableRigidbodies = false, bool bodies = true) {
    mouth = GameObject::Create("Mouth");
    mouth->transform().SetPosition({5, 1, 2});
    mouth->transform().SetEulerAngles({0, 90, 0});
    boat = GameObject::Create("Boat", &mouth->transform());
    boat->SetActive(false);
    // The mouth faces +x, so one unit along its z puts the boat at world (6, 1, 2).
    boat->transform().SetLocalPosition({0, 0, 1});
    hull = GameObject::Create("Hull", &boat->transform());
    hullCollider = hull->AddComponent<engine::BoxCollider>();
    splash = GameObject::Create("Splash", &boat->transform())->AddComponent<engine::ParticleSystem>();
    breakable = boat->AddComponent<ObjectToMultiplePieces>();
    // Some tests call Build several times, and the pieces of the previous boat must not be checked
    // again.
    pieces.clear();
    for (const PieceSetup& p : kPieces) {
      GameObject* piece = GameObject::Create(p.name, &boat->transform());
      piece->transform().SetLocalPosition(p.localPosition);
      piece->transform().SetLocalEulerAngles(p.localEuler);
      if (bodies) {
        auto* body = piece->AddComponent<Rigidbody>();
        body->isKinematic = true;
        // Leaves the throw as the only force on a piece, which lets the tests expect an exact
        // velocity.
        body->useGravity = false;
      }
      piece->AddComponent<ParticleSpawnPointHolder>();
      // A spawned effect becomes a child of this object, and the tests count its children to find
      // it.
      GameObject::Create("Spot", &piece->transform())->AddComponent<ParticleSpawnPoint>();
      piece->SetActive(false);
      pieces.push_back(piece);
      breakable->toEnable.emplace_back(piece);
    }
    breakable->toDisable = {hull};
    breakable->collidersToDisable = {hullCollider};
    breakable->oneTimeParticle = splash;
    breakable->useParticles = useParticles;
    breakable->particleType = Pools::Types::BloodContinuousParticle;
    breakable->enableRigidbodies = enableRigidbodies;
    // Must come after the lists are filled. On waking, the component records the poses of the
    // pieces in toEnable and, with useParticles on, gathers their effect holders. A piece added
    // later has no recorded pose.
    boat->SetActive(true);
  }
  void AddBloodPool() {
    GameObject* blood = GameObject::Create("Blood");
    blood->SetActive(false);
    GameObject* go = GameObject::Create("Pools");
    go->SetActive(false);
    auto* m = go->AddComponent<PoolManager>();
    PoolManager::ObjectPool pool;
    pool.prefab = engine::Prefab::FromObject(*blood);
    // The limit is below the three effects that one break needs at the same time, so the pool has
    // to hand out more instances than this.
    pool.maximumInstances = 1;
    pool.poolType = Pools::Types::BloodContinuousParticle;
    m->pools = {pool};
    // Woken only now, so that the manager finds its pool list already filled.
    go->SetActive(true);
  }

  GameObject* mouth = nullptr;
  GameObject* boat = nullptr;
  GameObject* hull = nullptr;
  engine::BoxCollider* hullCollider = nullptr;
  engine::ParticleSystem* splash = nullptr;
  ObjectToMultiplePieces* breakable = nullptr;
  std::vector<GameObject*> pieces;
};

TEST_F(BreakablePreyTest, BreakLeavesTheMouthAndThrowsEveryPiece) {
  Build(false);
  // Removes the random part, leaving just the upward topForce of 5.
  breakable->randomForceMagnitude = 0.0f;
  const Vector3 world = boat->transform().position();
  breakable->ToMultiplePieces();
  EXPECT_EQ(boat->transform().parent(), nullptr);
  EXPECT_THAT(boat->transform().position(), VectorNear(world));
  EXPECT_FALSE(hull->activeSelf());
  EXPECT_FALSE(hullCollider->enabled());
  EXPECT_TRUE(splash->isPlaying());
  Step(1, 0.02f);
  for (GameObject* piece : pieces) {
    SCOPED_TRACE(piece->name());
    EXPECT_TRUE(piece->activeSelf());
    const Rigidbody* body = piece->GetComponent<Rigidbody>();
    EXPECT_FALSE(body->isKinematic);
    // Five newtons up on one kilogram for one 0.02 s step.
    EXPECT_THAT(body->velocity, VectorNear({0, 0.1f, 0}, 1e-5f));
  }
  // The boat has no body of its own, so it stays where it was while its pieces fly off.
  Step(10, 0.02f);
  EXPECT_THAT(boat->transform().position(), VectorNear(world));
}

TEST_F(BreakablePreyTest, RandomPushStaysWithinItsMagnitude) {
  Build(false);
  breakable->ToMultiplePieces();
  Step(1, 0.02f);
  std::vector<Vector3> velocities;
  for (GameObject* piece : pieces) {
    const Vector3 v = piece->GetComponent<Rigidbody>()->velocity;
    // The random force is at most 10 by default. Over 0.02 s on one kilogram that adds no more
    // than 0.2 to the upward 0.1.
    EXPECT_LE(engine::math::Distance(v, {0, 0.1f, 0}), 10.0f * 0.02f + 1e-5f);
    velocities.push_back(v);
  }
  EXPECT_NE(velocities[0], velocities[1]) << "each piece gets a fresh direction";
}

TEST_F(BreakablePreyTest, ResetRestoresEveryPieceAtRestInItsPlace) {
  for (bool enableRigidbodies : {false, true}) {
    SCOPED_TRACE(enableRigidbodies ? "pieces stay on" : "pieces sleep");
    Build(false, enableRigidbodies);
    breakable->ToMultiplePieces();
    Step(20, 0.02f);
    breakable->ToMultiplePieces();  // a second break throws the pieces from where they are
    Step(20, 0.02f);
    for (GameObject* piece : pieces) piece->transform().SetLocalEulerAngles({45, 45, 45});  // tumbled
    breakable->ResetDestruction();
    EXPECT_TRUE(hull->activeSelf());
    EXPECT_TRUE(hullCollider->enabled());
    for (size_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE(kPieces[i].name);
      const Rigidbody* body = pieces[i]->GetComponent<Rigidbody>();
      EXPECT_TRUE(body->isKinematic);
      EXPECT_EQ(body->velocity, Vector3(0.0f));
      // With enableRigidbodies on, a reset piece stays active but kinematic; otherwise it goes
      // back to sleep.
      EXPECT_EQ(pieces[i]->activeSelf(), enableRigidbodies);
      EXPECT_THAT(pieces[i]->transform().localPosition(), VectorNear(kPieces[i].localPosition));
      // Compares the rotations by the angle between them, since different Euler triples can
      // describe the same rotation.
      const float angle =
          engine::math::Angle(pieces[i]->transform().localRotation(), engine::math::Euler(kPieces[i].localEuler));
      EXPECT_NEAR(angle, 0.0f, 0.05f);
    }
    engine::Object::DestroyImmediate(mouth);
  }
}

TEST_F(BreakablePreyTest, EffectsAreSpawnedOnEachPieceOnlyWhenAsked) {
  // The pool exists in both rows, so the missing effects in the second row come from the flag and
  // not from a missing manager.
  AddBloodPool();
  for (bool useParticles : {true, false}) {
    SCOPED_TRACE(useParticles ? "with effects" : "without effects");
    Build(useParticles);
    EXPECT_EQ(breakable->particleSpawnPointHolders.size(), useParticles ? pieces.size() : 0u);
    breakable->ToMultiplePieces();
    for (GameObject* piece : pieces) {
      engine::Transform* spot = piece->transform().Find("Spot");
      ASSERT_NE(spot, nullptr);
      // Has to be an ASSERT, because GetChild(0) below needs the child to exist.
      ASSERT_EQ(spot->childCount(), useParticles ? 1 : 0);
      if (!useParticles) continue;
      engine::Transform* effect = spot->GetChild(0);
      EXPECT_EQ(effect->gameObject().name(), "Blood(Clone)");
      EXPECT_TRUE(effect->gameObject().activeInHierarchy());
      EXPECT_THAT(effect->position(), VectorNear(spot->position()));
    }
    engine::Object::DestroyImmediate(mouth);
  }
}

TEST_F(BreakablePreyTest, CopyOfAWokenBreakableListsEachAnchorOnce) {
  Build(true);
  // The original has already gathered its holders, and the copy wakes with that list. Appending to
  // it again would give 6 entries instead of 3.
  GameObject* copy = GameObject::Instantiate(*boat);
  const auto& holders = copy->GetComponent<ObjectToMultiplePieces>()->particleSpawnPointHolders;
  ASSERT_EQ(holders.size(), pieces.size());
  // The entries must point into the copy, or breaking it would spawn effects on the original boat.
  for (const auto& holder : holders) EXPECT_TRUE(holder->transform().IsChildOf(copy->transform()));
}

TEST_F(BreakablePreyTest, MissingPartsAreReportedAndTheRestStillBreaks) {
  struct Case {
    const char* name;
    bool bodies;
    bool pool;
    bool extraPiece;  // a piece added to the list after creation
    const char* logged;
    int lines;
  };
  // Missing bodies are reported once per piece, hence 3 lines. Pieces are numbered from 0, so the
  // flag added after three pieces is piece 3.
  const Case cases[] = {
      {"pieces without bodies", false, true, false, "has no Rigidbody and is not thrown", 3},
      {"no pool manager", true, false, false, "ObjectToMultiplePieces: no PoolManager to spawn the effects of Boat", 1},
      {"piece added later", true, true, true, "ObjectToMultiplePieces: piece 3 of Boat has no recorded pose", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    if (c.pool && !PoolManager::Instance) AddBloodPool();
    // The manager outlives a row, so the second row has to remove the one from the first, and the
    // third row creates a new one.
    if (!c.pool && PoolManager::Instance) engine::Object::DestroyImmediate(&PoolManager::Instance->gameObject());
    Build(true, false, c.bodies);
    if (c.extraPiece) breakable->toEnable.emplace_back(GameObject::Create("Flag", &boat->transform()));
    breakable->ToMultiplePieces();
    breakable->ResetDestruction();
    // Counts the lines of the break and the reset together, so neither call may repeat what the
    // other has reported.
    EXPECT_EQ(log.Count(c.logged), c.lines);
    EXPECT_TRUE(hull->activeSelf());
    for (GameObject* piece : pieces) EXPECT_FALSE(piece->activeSelf());
    engine::Object::DestroyImmediate(mouth);
  }
}

}  // namespace
