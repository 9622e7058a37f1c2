/*
 * Checks what GameObject::Instantiate carries over from a live component and what it leaves
 * behind. Swimmer mixes registered fields with private runtime state, and its registration lambda
 * names the part that belongs to the design. The test fills in both kinds on an original, copies
 * its object and compares the two, following references into and out of the copied hierarchy.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"
#include "platform/tween/tweens.h"

using namespace engine;

namespace {

// A designer-tuned component that also keeps runtime state of its own: a
// running tween, a callback into itself and a counter.
class Swimmer : public Behaviour {
 public:
  const char* TypeName() const override { return "TestSwimmer"; }

  float speed = 1.0f;
  Ref<Transform> fin;
  Ref<GameObject> home;
  std::vector<Ref<Transform>> waypoints;
  int32_t level() const { return _level; }
  void SetLevel(int32_t level) {
    _level = level;
    // Counts setter calls, so the test can tell a read through the getter from a write through the
    // setter.
    ++_levelSets;
  }

  void StartSwimming() {
    ++_strokes;
    // The callback and the tween below both capture this; copied as they are, they would go on
    // changing the original.
    _onArrive = [this] { ++_strokes; };
    _tween = Tweens::To([this] { return _swum; }, [this](float x) { _swum = x; }, 10.0f, 1.0f);
  }
  Tween tween() const { return _tween; }
  bool hasCallback() const { return static_cast<bool>(_onArrive); }
  int strokes() const { return _strokes; }
  int levelSets() const { return _levelSets; }

 private:
  int32_t _level = 0;
  int _levelSets = 0;
  int _strokes = 0;
  float _swum = 0.0f;
  std::function<void()> _onArrive;
  Tween _tween;
};

const ComponentRegistration<Swimmer> kRegisterSwimmer("TestSwimmer", [](FieldVisitor& v, Swimmer& s) {
  v.Field("speed", s.speed);
  v.Field("fin", s.fin);
  v.Field("home", s.home);
  v.Field("waypoints", s.waypoints);
  // The level goes through its getter and setter instead of the raw member, so restoring it on a
  // copy also runs whatever SetLevel does.
  v.Property<int32_t>(
      "level", [&] { return s.level(); }, [&](int32_t level) { s.SetLevel(level); });
});

class InstantiateTest : public testing_support::EngineTest {};

TEST_F(InstantiateTest, ALiveComponentIsCopiedAsDesignedWithFreshRuntimeState) {
  GameObject* home = GameObject::Create("Reef");
  GameObject* shark = GameObject::Create("Shark");
  GameObject* fin = GameObject::Create("Fin", &shark->transform());
  auto* original = shark->AddComponent<Swimmer>();
  original->speed = 4.5f;
  original->fin = &fin->transform();
  original->home = home;
  // One waypoint lies inside the copied hierarchy and one outside: the first must be redirected to
  // the copy's fin, the second must still name the same Reef.
  original->waypoints = {&fin->transform(), &home->transform()};
  original->SetLevel(3);
  original->StartSwimming();
  original->SetEnabled(false);
  Step(10);
  ASSERT_TRUE(original->tween().IsActive());

  GameObject* copy = GameObject::Instantiate(*shark);
  auto* copied = copy->GetComponent<Swimmer>();
  ASSERT_NE(copied, nullptr);
  Transform* copiedFin = copy->transform().GetChild(0);

  // The designer's fields, with references inside the copy pointing at the copy.
  EXPECT_EQ(copied->speed, 4.5f);
  EXPECT_EQ(copied->fin.get(), copiedFin);
  EXPECT_EQ(copied->home.get(), home);
  ASSERT_EQ(copied->waypoints.size(), 2u);
  EXPECT_EQ(copied->waypoints[0].get(), copiedFin);
  EXPECT_EQ(copied->waypoints[1].get(), &home->transform());
  EXPECT_EQ(copied->level(), 3);
  // The single call is the SetLevel(3) above.
  EXPECT_EQ(original->levelSets(), 1) << "reading the original runs none of its setters";
  EXPECT_FALSE(copied->enabled());

  // Runtime state starts as a new component's.
  EXPECT_EQ(copied->strokes(), 0);
  EXPECT_FALSE(copied->hasCallback());
  EXPECT_FALSE(copied->tween().IsActive());
  // The copy's handle belongs to no running tween, so killing it must have no effect on the
  // original.
  copied->tween().Kill();
  EXPECT_TRUE(original->tween().IsActive()) << "the copy's handle must not reach the original's tween";

  copied->StartSwimming();
  EXPECT_NE(copied->tween(), original->tween());
  // Still the one stroke from the original's own StartSwimming; the copy's call counts on the
  // copy.
  EXPECT_EQ(original->strokes(), 1);
}

}  // namespace
