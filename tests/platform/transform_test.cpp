/*
 * Checks the rotation and integer helpers in math, then the transform hierarchy: world poses,
 * parenting, sibling order, path look-ups and copying. Poses worked out by hand are compared
 * within a small tolerance. The Walk functions instead recompute a world pose from the local
 * values up the parent chain, and ExpectSameAsTheWalk demands exact equality with what Transform
 * returns. Changing the order of operations on either side can therefore fail a test even when the
 * result is mathematically the same.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "vector_near.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

using testing_support::VectorNear;

// One rotation in degrees, as pitch, yaw and roll on x, y and z, and where it sends the forward
// vector (0, 0, 1).
struct EulerCase {
  Vector3 euler;
  Vector3 forwardBecomes;
};

TEST(EulerTest, RotationsTurnForwardAsTheGameExpects) {
  const EulerCase cases[] = {
      {{0, 90, 0}, {1, 0, 0}},                                                         // positive yaw turns right
      {{0, -90, 0}, {-1, 0, 0}}, {{0, 180, 0}, {0, 0, -1}}, {{90, 0, 0}, {0, -1, 0}},  // positive pitch looks down
      {{-90, 0, 0}, {0, 1, 0}},  {{0, 0, 90}, {0, 0, 1}},                              // roll keeps forward
  };
  for (const auto& c : cases) EXPECT_THAT(math::Euler(c.euler) * math::kForward, VectorNear(c.forwardBecomes, 1e-4f));
  // z is applied first, then x, then y: a roll of 90 turns right into up.
  EXPECT_THAT(math::Euler(0, 0, 90) * math::kRight, VectorNear(math::kUp, 1e-4f));
  // Tells the order apart: roll first turns right into up, which yaw then leaves alone. With yaw
  // first, right would become (0, 0, -1) and the roll would not move it.
  EXPECT_THAT(math::Euler(0, 90, 90) * math::kRight, VectorNear(math::kUp, 1e-4f));
  EXPECT_THAT(math::Euler(90, 90, 0) * math::kUp, VectorNear(math::kRight, 1e-4f));
}

TEST(EulerTest, ReadBackInZeroTo360) {
  const Vector3 cases[] = {{0, 90, 0}, {10, 270, 30}, {350, 5, 0}, {45, 135, 200}, {0, 0, 0}};
  for (const Vector3& e : cases) EXPECT_THAT(math::ToEuler(math::Euler(e)), VectorNear(e, 1e-2f));
  EXPECT_THAT(math::ToEuler(math::Euler(0, -90, 0)), VectorNear({0, 270, 0}, 1e-2f));
  EXPECT_THAT(math::ToEuler(math::Euler(-10, 0, 0)), VectorNear({350, 0, 0}, 1e-2f));
  EXPECT_THAT(math::ToEuler(math::Euler(0, 720 + 30, 0)), VectorNear({0, 30, 0}, 1e-2f));
  // Straight down: the roll folds into the yaw and the rotation is kept.
  const Quaternion q = math::Euler(90, 30, 0);
  // At pitch 90 yaw and roll turn about the same axis, so many angle triples give one rotation.
  // Comparing the angles would reject valid answers, so a rotated direction is compared instead.
  EXPECT_THAT(math::Euler(math::ToEuler(q)) * math::kForward, VectorNear(q * math::kForward, 1e-4f));
}

TEST(MathTest, GuardedConversionsAndWrappingArithmetic) {
  EXPECT_EQ(math::RoundToInt(2.5f), 2);  // half to even
  EXPECT_EQ(math::RoundToInt(3.5f), 4);
  EXPECT_EQ(math::RoundToInt(1e20f), 2147483647);
  // Out-of-range input stops at the nearest int limit. The lowest int is written as a subtraction
  // because 2147483648 does not fit in an int literal.
  EXPECT_EQ(math::RoundToInt(-1e20f), -2147483647 - 1);
  EXPECT_EQ(math::SaturatingToInt32(std::nan("")), 0);
  EXPECT_EQ(math::WrapAdd(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(math::WrapSub(-2147483647 - 1, 1), 2147483647);
  EXPECT_THAT(math::LookRotation({1, 0, 0}) * math::kForward, VectorNear({1, 0, 0}, 1e-4f));
  EXPECT_EQ(math::LookRotation({0, 0, 0}), math::kIdentity);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(math::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetLocalPosition({0, 0, 1});
  // The local point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then
  // moved by the parent's 10 to x = 12.
  EXPECT_THAT(child->transform().position(), VectorNear({12, 0, 0}, 1e-4f));
  EXPECT_THAT(child->transform().forward(), VectorNear({1, 0, 0}, 1e-4f));
  EXPECT_THAT(child->transform().lossyScale(), VectorNear({2, 2, 2}, 1e-4f));
  child->transform().SetPosition({10, 0, 4});
  // The same steps undone in reverse: (10, 0, 4) less the parent's position is (0, 0, 4), turned
  // back it is (-4, 0, 0), and halved it is (-2, 0, 0).
  EXPECT_THAT(child->transform().localPosition(), VectorNear({-2, 0, 0}, 1e-4f));
  EXPECT_THAT(parent->transform().InverseTransformPoint(parent->transform().TransformPoint({1, 2, 3})),
              VectorNear({1, 2, 3}, 1e-4f));
}

// The walk up the parent chain that defines a world pose. Whatever a transform
// keeps between reads must agree with it bit for bit: recorded rounds replay
// the same only if every world pose is computed the same way.
Vector3 WalkPoint(const Transform* t, Vector3 p) {
  // Scale, then rotate, then move, starting with t itself and going up to the root. A null t
  // returns the point unchanged, which covers a root object whose parent is null.
  for (; t; t = t->parent()) p = t->localPosition() + t->localRotation() * (t->localScale() * p);
  return p;
}
Vector3 WalkInverse(const Transform* t, const Vector3& world) {
  if (!t) return world;
  // The recursion undoes the root first and t last, the reverse of WalkPoint. A zero scale cannot
  // be undone, so that axis yields 0 below instead of an infinity or NaN.
  const Vector3 v = glm::inverse(t->localRotation()) * (WalkInverse(t->parent(), world) - t->localPosition());
  const Vector3& s = t->localScale();
  return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}
Quaternion WalkRotation(const Transform* t) {
  // The parent goes on the left, so products group from the root downwards. Quaternion order
  // matters, and float grouping can change the last bits.
  return t->parent() ? WalkRotation(t->parent()) * t->localRotation() : t->localRotation();
}
Vector3 WalkScale(const Transform* t) {
  return t->parent() ? WalkScale(t->parent()) * t->localScale() : t->localScale();
}

void ExpectSameAsTheWalk(const Transform& t, const std::string& step) {
  const std::string where = step + ", " + t.gameObject().name();
  // Three different non-zero values with mixed signs, so a swapped axis or a lost sign shows up in
  // the point checks.
  const Vector3 probe{0.3f, -1.7f, 2.9f};
  EXPECT_EQ(t.position(), WalkPoint(t.parent(), t.localPosition())) << where;
  EXPECT_EQ(t.rotation(), WalkRotation(&t)) << where;
  EXPECT_EQ(t.lossyScale(), WalkScale(&t)) << where;
  EXPECT_EQ(t.TransformPoint(probe), WalkPoint(&t, probe)) << where;
  EXPECT_EQ(t.InverseTransformPoint(probe), WalkInverse(&t, probe)) << where;
}

// The steps run in order on one hierarchy, each starting from the state the last one left, so
// moving or removing one changes what the later ones test. They cover moves, turns, scales and
// parent changes, in world and in local terms.
TEST_F(TransformTest, WorldPosesFollowEveryChangeAboveThemExactly) {
  Transform& root = GameObject::Create("root")->transform();
  Transform& mid = GameObject::Create("mid", &root)->transform();
  Transform& leaf = GameObject::Create("leaf", &mid)->transform();
  Transform& other = GameObject::Create("other")->transform();
  root.SetLocalPosition({4.1f, 0.7f, -3.3f});
  root.SetLocalRotation(math::Euler(13, 71, 5));
  root.SetLocalScale({1.5f, 0.75f, 2.25f});
  mid.SetLocalPosition({-1.9f, 2.2f, 0.4f});
  mid.SetLocalRotation(math::Euler(-20, 33, 47));
  leaf.SetLocalPosition({0.6f, -0.2f, 1.1f});
  other.SetLocalPosition({-7, 1, 9});
  other.SetLocalRotation(math::Euler(0, -110, 0));

  const struct {
    const char* step;
    std::function<void()> change;
  } steps[] = {
      {"as built", [] {}},
      {"root moved",
       [&] {
         root.SetPosition({2.5f, -1.25f, 8.0f});
       }},
      {"root turned", [&] { root.SetRotation(math::Euler(40, -15, 9)); }},
      {"root scaled",
       [&] {
         root.SetLocalScale({0.5f, 3.0f, 1.25f});
       }},
      {"mid turned in world",
       [&] {
         const Quaternion world = math::Euler(7, 200, -31);
         // Worked out before the call from the parent's world rotation: local is the inverse of
         // the parent's times the wanted world rotation, normalized. The match below is exact, so
         // this order of operations counts.
         const Quaternion want = glm::normalize(glm::inverse(WalkRotation(&root)) * world);
         mid.SetRotation(world);
         EXPECT_EQ(mid.localRotation(), want);
       }},
      {"mid placed in world",
       [&] {
         mid.SetPosition({-3.3f, 5.5f, 1.7f});
       }},
      {"leaf placed in world",
       [&] {
         const Vector3 world{9.1f, -4.4f, 0.2f};
         const Vector3 want = WalkInverse(&mid, world);
         leaf.SetPosition(world);
         EXPECT_EQ(leaf.localPosition(), want);
       }},
      {"mid under other", [&] { mid.SetParent(&other, true); }},
      {"old root moved",
       [&] {
         // By now mid and leaf hang under other, so this move must leave both where they are.
         root.Translate({1, 1, 1});
       }},
      {"other turned about a point",
       [&] {
         other.RotateAround({1, 0, 1}, math::kUp, 35);
       }},
      {"mid made a root", [&] { mid.SetParent(nullptr, false); }},
      {"mid rotated in self space",
       [&] {
         mid.Rotate({10, 20, 30});
       }},
      {"mid back under root", [&] { mid.SetParent(&root, false); }},
      {"root under other", [&] { root.SetParent(&other, true); }},
      {"other scaled to nothing on x",
       [&] {
         // The chain is now other, root, mid, leaf, so a zero at the top reaches all four. Inverse
         // points must still agree with the walk, which gives 0 on an axis with zero scale.
         other.SetLocalScale({0, 1, 1});
       }},
  };
  for (const auto& s : steps) {
    s.change();
    // All four are checked after each step, including those the step should not touch. Reading
    // them also gives a value kept between reads the chance to go stale at the next step.
    for (const Transform* t : {&root, &mid, &leaf, &other}) ExpectSameAsTheWalk(*t, s.step);
  }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform().SetPosition({5, 0, 0});
  a->transform().SetLocalScale({2, 1, 1});
  b->transform().SetPosition({1, 1, 1});

  b->transform().SetParent(&a->transform(), /*worldPositionStays=*/true);
  EXPECT_THAT(b->transform().position(), VectorNear({1, 1, 1}, 1e-4f));
  EXPECT_THAT(b->transform().lossyScale(), VectorNear({1, 1, 1}, 1e-4f));
  // The parent sits at x = 5 with x scale 2, so staying at world x = 1 needs a local x of (1 - 5)
  // / 2 = -2.
  EXPECT_THAT(b->transform().localPosition(), VectorNear({-2, 1, 1}, 1e-4f));

  b->transform().SetParent(nullptr, true);
  b->transform().SetLocalPosition({1, 0, 0});
  b->transform().SetParent(&a->transform(), /*worldPositionStays=*/false);
  // Here the local position is kept and the world one changes: 5 + 2 * 1 = 7.
  EXPECT_THAT(b->transform().position(), VectorNear({7, 0, 0}, 1e-4f));
  EXPECT_EQ(b->transform().parent(), &a->transform());
  EXPECT_EQ(b->scene(), a->scene());
}

TEST_F(TransformTest, SiblingOrderAndLookUps) {
  GameObject* root = GameObject::Create("root");
  GameObject* x = GameObject::Create("x", &root->transform());
  GameObject* y = GameObject::Create("y", &root->transform());
  GameObject* z = GameObject::Create("z", &y->transform());
  EXPECT_EQ(y->transform().GetSiblingIndex(), 1);
  y->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &y->transform());
  EXPECT_EQ(root->transform().GetChild(5), nullptr);
  EXPECT_EQ(x->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform().Find("y/z"), &z->transform());
  EXPECT_EQ(root->transform().Find("y/nothing"), nullptr);
  // This path starts with the root object's own name, while Transform::Find starts from the
  // children of the transform it is called on.
  EXPECT_EQ(GameObject::Find("root/y/z"), z);
  // Parenting under one's own descendant is refused, not a cycle.
  root->transform().SetParent(&z->transform());
  EXPECT_EQ(root->transform().parent(), nullptr);
  EXPECT_TRUE(log.Contains("descendant"));
}

TEST_F(TransformTest, RotateInSelfSpaceAndLookAt) {
  GameObject* go = GameObject::Create("go");
  go->transform().SetRotation(math::Euler(0, 90, 0));
  // After the yaw, forward is (1, 0, 0). A pitch about the world x axis would leave it there, so
  // ending up at (0, 1, 0) proves the turn used the object's own axis.
  go->transform().Rotate({-90, 0, 0});  // pitch up about its own right axis
  EXPECT_THAT(go->transform().forward(), VectorNear({0, 1, 0}, 1e-4f));
  go->transform().SetPosition({0, 0, 0});
  go->transform().LookAt({0, 0, -5});
  EXPECT_THAT(go->transform().forward(), VectorNear({0, 0, -1}, 1e-4f));
  EXPECT_THAT(go->transform().eulerAngles(), VectorNear({0, 180, 0}, 1e-2f));
}

TEST_F(TransformTest, InstantiateCopiesHierarchyAndRemapsInnerReferences) {
  class Holder : public Behaviour {
   public:
    Ref<GameObject> inner;
    Ref<GameObject> outer;
    // Both references are offered to the map. The child was copied along, so inner moves to the
    // new child; outside was not part of the copy, so outer keeps its target.
    void RemapReferences(const CloneMap& map) override {
      map.Remap(inner);
      map.Remap(outer);
    }
  };
  GameObject* outside = GameObject::Create("outside");
  GameObject* original = GameObject::Create("enemy");
  GameObject* child = GameObject::Create("jaw", &original->transform());
  auto* holder = original->AddComponent<Holder>();
  holder->inner = child;
  holder->outer = outside;
  original->transform().SetPosition({3, 0, 0});

  GameObject* copy = GameObject::Instantiate(*original);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->name(), "enemy(Clone)");
  EXPECT_THAT(copy->transform().position(), VectorNear({3, 0, 0}, 1e-4f));
  auto* copied = copy->GetComponent<Holder>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copy->transform().childCount(), 1);
  EXPECT_EQ(copied->inner.get(), &copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(copied->outer.get(), outside);
  EXPECT_NE(copy->GetInstanceID(), original->GetInstanceID());
}

TEST_F(TransformTest, CopiesKeepTheirHooksAndCanBeCopiedAgain) {
  class Counter : public Behaviour {
   public:
    int updates = 0;
    void Update() override { ++updates; }
  };
  GameObject* original = GameObject::Create("fish");
  original->AddComponent<Counter>();
  GameObject* copy = GameObject::Instantiate(*original);
  GameObject* copyOfCopy = GameObject::Instantiate(*copy);
  // All three objects exist before the first of these frames, so the original and its copy must
  // count the same number of updates.
  Step(3);
  ASSERT_NE(copyOfCopy->GetComponent<Counter>(), nullptr);
  EXPECT_GT(original->GetComponent<Counter>()->updates, 0);
  EXPECT_EQ(copy->GetComponent<Counter>()->updates, original->GetComponent<Counter>()->updates);
  EXPECT_GT(copyOfCopy->GetComponent<Counter>()->updates, 0);
}

}  // namespace
