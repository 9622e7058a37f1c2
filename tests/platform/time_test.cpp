/*
 * Checks how the engine's clock drives frames, fixed steps and delayed routines, then how input
 * edges and seeded random numbers behave. A test builds objects on the shared fixture, calls Step
 * to run frames, by default of 1/60 s, and reads results through Time, Input or counters on its
 * own components. Two times run side by side: scaled time, which the time scale slows or stops,
 * and unscaled time, which follows the real frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class TimeTest : public EngineTest {};

// An empty component, needed because routines are started on a component and end with its object.
class Waiter : public Behaviour {};

TEST_F(TimeTest, ScaledRoutinesHoldAtTimeScaleZeroWhileUnscaledOnesRun) {
  auto* w = GameObject::Create("w")->AddComponent<Waiter>();
  int scaled = 0, unscaled = 0;
  w->StartRoutine(0.5f, [&] { ++scaled; });
  w->StartRoutineUnscaled(0.5f, [&] { ++unscaled; });
  Time::SetTimeScale(0.0f);
  Step(60);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  EXPECT_FLOAT_EQ(Time::time(), 0.0f);
  EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  Time::SetTimeScale(1.0f);
  // The held routine still owes its full 0.5 s, or 30 frames of 1/60 s: after 29 it stands at
  // about 0.483 s and must wait one more.
  Step(29);
  EXPECT_EQ(scaled, 0);
  Step(1);
  EXPECT_EQ(scaled, 1);
}

TEST_F(TimeTest, RoutinesEndWithTheirObject) {
  auto* a = GameObject::Create("a")->AddComponent<Waiter>();
  auto* b = GameObject::Create("b")->AddComponent<Waiter>();
  int fromA = 0, fromB = 0;
  a->StartRoutine(0.1f, [&] { ++fromA; });
  b->StartRoutine(0.1f, [&] { ++fromB; });
  a->gameObject().SetActive(false);
  Object::Destroy(&b->gameObject());
  Step(30);
  EXPECT_EQ(fromA, 0);
  EXPECT_EQ(fromB, 0);
  EXPECT_EQ(engine().routineCount(), 0u);
  // Reactivating does not bring the old routine back.
  a->gameObject().SetActive(true);
  Step(30);
  EXPECT_EQ(fromA, 0);
  // A routine cannot start on an inactive object.
  a->gameObject().SetActive(false);
  EXPECT_EQ(a->StartRoutine(0.1f, [&] { ++fromA; }), 0u);
  EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(TimeTest, EndOfFrameRoutineRunsAfterLateUpdate) {
  std::vector<std::string> order;
  class Late : public Behaviour {
   public:
    std::vector<std::string>* order = nullptr;
    void LateUpdate() override { order->push_back("late"); }
  };
  auto* l = GameObject::Create("l")->AddComponent<Late>();
  l->order = &order;
  // The first frame gets the component going, and the clear leaves one frame to compare. The
  // routine is queued before that frame, so queue order alone would not put it last.
  Step();
  order.clear();
  l->StartRoutineEndOfFrame([&] { order.push_back("end"); });
  Step();
  EXPECT_EQ(order, (std::vector<std::string>{"late", "end"}));
}

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
  class Fixed : public Behaviour {
   public:
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
      ++steps;
      // Inside FixedUpdate, deltaTime reads the fixed step of 0.02 s, not the 1/60 s of the
      // surrounding frame.
      seenDelta = Time::deltaTime();
    }
  };
  auto* f = GameObject::Create("f")->AddComponent<Fixed>();
  Step();  // Start
  f->steps = 0;
  Step(60);  // one second: 50 steps of 0.02 s
  EXPECT_EQ(f->steps, 50);
  EXPECT_FLOAT_EQ(f->seenDelta, 0.02f);
  // At half speed 60 frames give 0.5 s of game time, so 25 more steps: 50 + 25 = 75.
  Time::SetTimeScale(0.5f);
  Step(60);
  EXPECT_EQ(f->steps, 75);
  Time::SetTimeScale(0.0f);
  Step(60);
  EXPECT_EQ(f->steps, 75);
  // The scale is already 0, so this reads 0 whether a negative value is clamped or refused. The
  // table of refused values further down starts from 0.5 and tells the two apart.
  Time::SetTimeScale(-1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(log.Contains("time scale"));
}

class FixedCounter : public Behaviour {
 public:
  int steps = 0;
  std::vector<float> times;  // Time::time() in each FixedUpdate
  void FixedUpdate() override {
    ++steps;
    times.push_back(Time::time());
  }
};

TEST_F(TimeTest, APausedGameRunsNoFixedStepWhateverItsLength) {
  // With game time standing still no step is due, however small the step. A loop that allowed a
  // fixed tolerance on the time owed would run steps here once the step fell below that tolerance.
  const float steps[] = {0.02f, 5e-8f, 1e-8f, 1e-12f, std::numeric_limits<float>::denorm_min()};
  auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
  Time::SetTimeScale(0.0f);
  for (float step : steps) {
    SCOPED_TRACE(step);
    Time::SetFixedDeltaTime(step);
    f->steps = 0;
    Step(10);
    EXPECT_EQ(f->steps, 0);
  }
}

TEST_F(TimeTest, EndingTheRoutinesOfManyObjectsLooksAtEachRoutineOnce) {
  constexpr int kObjects = 300;
  std::vector<GameObject*> objects;
  int ran = 0;
  for (int i = 0; i < kObjects; ++i) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(0.1f, [&] { ++ran; });
    w->StartRoutineUnscaled(0.1f, [&] { ++ran; });
    objects.push_back(&w->gameObject());
  }
  // Read after the set-up, so the cost of starting the 600 routines stays out of the count.
  const uint64_t before = engine().routineEntriesVisited();
  // Half are switched off, half destroyed, in one frame.
  for (int i = 0; i < kObjects; ++i) {
    if (i % 2)
      objects[static_cast<size_t>(i)]->SetActive(false);
    else
      Object::Destroy(objects[static_cast<size_t>(i)]);
  }
  Step(30);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(engine().routineCount(), 0u);
  // A frame looks at each routine once or twice; a scan per object would be 300 x 600.
  EXPECT_LE(engine().routineEntriesVisited() - before, 4u * 2 * kObjects);
}

TEST_F(TimeTest, TheFrameCapAppliesToGameTimeSoASpedUpFrameRunsBoundedSteps) {
  auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
  // A frame of zero length brings the component in without moving the clock, so the steps counted
  // below come from the next frame.
  Step(1, 0.0f);
  Time::SetTimeScale(100.0f);
  // 0.5 s at scale 100 asks for 50 s of game time, or 2500 steps of 0.02 s; the cap cuts this down
  // before steps are run.
  Step(1, 0.5f);
  const TimeState& t = engine().time();
  EXPECT_FLOAT_EQ(Time::deltaTime(), t.maximumDeltaTime);
  EXPECT_EQ(f->steps, static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime));
  // Unscaled time still reads the real frame.
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
}

TEST_F(TimeTest, InsideAFixedStepTimeReadsTheStepsOwnTime) {
  auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
  Step(1, 0.0f);
  Step(1, 0.05f);  // two steps, at 0.02 and 0.04, in a frame that ends at 0.05
  ASSERT_EQ(f->times.size(), 2u);
  EXPECT_NEAR(f->times[0], 0.02f, 1e-6f);
  EXPECT_NEAR(f->times[1], 0.04f, 1e-6f);
  EXPECT_NEAR(Time::time(), 0.05f, 1e-6f);
}

// Each case must log once, keep the earlier settings and leave game time alone. Good frames then
// follow to show that nothing bad was stored, since an infinity or NaN added to a running time
// would stay in it.
TEST_F(TimeTest, ValuesTheClockCannotUseAreRefusedAndTheClockGoesOn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void()> feed;
    const char* logged;
  };
  const Case cases[] = {
      {"infinite time scale", [&] { Time::SetTimeScale(inf); }, "time scale"},
      {"time scale not a number", [&] { Time::SetTimeScale(nan); }, "time scale"},
      {"negative time scale", [&] { Time::SetTimeScale(-2.0f); }, "time scale"},
      {"fixed step not a number", [&] { Time::SetFixedDeltaTime(nan); }, "fixed step"},
      {"infinite fixed step", [&] { Time::SetFixedDeltaTime(inf); }, "fixed step"},
      {"infinite frame time", [&] { Step(1, inf); }, "frame time"},
      {"frame time not a number", [&] { Step(1, nan); }, "frame time"},
  };
  auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
  Time::SetTimeScale(0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    const double before = engine().time().time;
    c.feed();
    EXPECT_EQ(log.Count(c.logged), 1);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine().time().time, before);  // a refused frame adds nothing
    f->steps = 0;
    // Six frames give 0.1 s of real and 0.05 s of game time, which is 2.5 steps. A half step left
    // over can carry into the next case, so 2 or 3 are both right.
    Step(6, 1.0f / 60.0f);  // 0.05 s of game time
    EXPECT_TRUE(std::isfinite(Time::time()));
    EXPECT_TRUE(std::isfinite(Time::unscaledTime()));
    EXPECT_GE(f->steps, 2);
    EXPECT_LE(f->steps, 3);
  }
}

TEST_F(TimeTest, InputEdgesLastOneFrame) {
  InputState& input = engine().input();
  input.SetMouseButton(0, true);
  input.SetKey(KeyCode::LeftAlt, true);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftAlt));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftAlt));
  input.SetMouseButton(0, false);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  // Touches are fed once per change. With no new list, a touch that began turns Stationary on the
  // next frame, and an ended one is readable for one frame and then dropped.
  input.SetTouches({Touch{3, {10, 20}, {0, 0}, TouchPhase::Began}});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  input.SetTouches({Touch{3, {15, 20}, {5, 0}, TouchPhase::Ended}});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(7).fingerId, 0);  // past the end: a default touch
}

TEST_F(TimeTest, RandomIsSeededAndKeepsItsRanges) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 3));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
  // Checks that 2, the largest value below max, can come up; over 2000 draws from three values a
  // miss is practically impossible.
  bool sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);  // max excluded
    sawMax |= v == 2;
    const float f = Random::Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.0f);
    EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
  }
  EXPECT_TRUE(sawMax);
  // An empty range has no value below max, so min itself comes back.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
