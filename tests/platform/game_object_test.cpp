#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class GameObjectTest : public EngineTest {};

class Absent : public Behaviour {};
class Present : public Behaviour {};

// Looks for its neighbours as it wakes, as a tween animation looks for a canvas group.
class Seeker : public Behaviour {
 public:
  bool sawAbsent = true;
  bool sawPresent = false;
  void Awake() override {
    sawAbsent = GetComponent<Absent>() != nullptr;
    sawPresent = GetComponent<Present>() != nullptr;
  }
};

TEST_F(GameObjectTest, WakingAComponentLooksAtItsObjectOnceNotOncePerComponent) {
  constexpr int kSeekers = 2000;
  GameObject* go = GameObject::Create("crowded");
  engine().BeginSceneBuild();
  go->AddComponent<Present>();
  for (int i = 0; i < kSeekers; ++i) go->AddComponent<Seeker>();
  const uint64_t before = GameObject::componentsExamined();
  engine().EndSceneBuild();
  for (Seeker* s : go->GetComponents<Seeker>()) {
    ASSERT_FALSE(s->sawAbsent);
    ASSERT_TRUE(s->sawPresent);
  }
  // A scan per wake-up would look at 2000 x 2000 components.
  EXPECT_LE(GameObject::componentsExamined() - before, 4u * kSeekers);

  // What the look-ups find follows the object's components as they change.
  auto* absent = go->AddComponent<Absent>();
  EXPECT_EQ(go->GetComponent<Absent>(), absent);
  Object::Destroy(absent);
  EXPECT_EQ(go->GetComponent<Absent>(), nullptr);
  Step();
  EXPECT_EQ(go->GetComponent<Absent>(), nullptr);
  auto* again = go->AddComponent<Absent>();
  EXPECT_EQ(go->GetComponent<Absent>(), again);
  Object::DestroyImmediate(go->GetComponent<Present>());
  EXPECT_EQ(go->GetComponent<Present>(), nullptr);
}

}  // namespace
