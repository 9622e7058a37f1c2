/*
 * Exercises single tweens and delayed calls frame by frame: values, timing, loops, callbacks,
 * handles and what happens when an object behind a tween dies. A tween reads its start once its
 * delay is over, writes its value each frame through a setter or directly in place, and gives up
 * its slot when it ends. Handles stay usable after that but must no longer reach anything. Tests
 * that run several cases end or kill their tweens before the next case, because the tweens write
 * into local variables.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

class TweenTest : public testing_support::EngineTest {
 protected:
  // A float tween on `value` with a linear ease.
  Tween FloatTo(float& value, float end, float duration) {
    // Both lambdas refer to the caller's variable, which therefore has to stay alive until the
    // tween ends or is killed.
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, FloatRunsToItsEndAndReportsEachStep) {
  float value = 2.0f;
  int updates = 0;
  int completions = 0;
  Tween t = FloatTo(value, 12.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
  Step(30);
  EXPECT_NEAR(value, 7.0f, 1e-4f);
  EXPECT_TRUE(t.IsActive());
  Step(30);
  EXPECT_EQ(value, 12.0f);
  // The frame that reaches the end counts as an update too, so 60 frames give 60 updates and one
  // completion.
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  Step(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AWholeNumberOfFramesEndsInItsLastFrame) {
  struct Case {
    // `frames` is seconds divided by step, for example 0.35 * 60 = 21. The float sum of the steps
    // may miss the duration by a hair on either side, and the end must still fall in that frame.
    float seconds;
    int frames;
    float step;
  };
  // At 50 frames a second the float step (0.0199999996) falls short of 0.02.
  for (const Case c : {Case{0.35f, 21, kStep}, Case{0.15f, 9, kStep}, Case{1.0f / 3.0f, 20, kStep},
                       Case{2.2f, 132, kStep}, Case{0.1f, 5, 0.02f}, Case{0.3f, 15, 0.02f}, Case{1.0f, 50, 0.02f}}) {
    SCOPED_TRACE(c.seconds);
    float value = 0.0f;
    int tweenDone = 0, callDone = 0, sequenceDone = 0;
    FloatTo(value, 1.0f, c.seconds).OnComplete([&] { ++tweenDone; });
    Tweens::DelayedCall(c.seconds, [&] { ++callDone; });
    // Two halves make the same length, but with one more addition of floats that could push the
    // end into a later frame.
    Tweens::NewSequence().AppendInterval(c.seconds / 2).AppendInterval(c.seconds / 2).OnComplete([&] {
      ++sequenceDone;
    });
    // One frame early nothing may have ended; the next step must end all three kinds together.
    Step(c.frames - 1, c.step);
    EXPECT_EQ(tweenDone + callDone + sequenceDone, 0);
    Step(1, c.step);
    EXPECT_EQ(tweenDone, 1);
    EXPECT_EQ(callDone, 1);
    EXPECT_EQ(sequenceDone, 1);
  }
}

// Asks, on its first frame, for a timed routine and a delayed call of one second each.
class Waiter : public engine::Behaviour {
 public:
  // -1 marks "not fired yet", which cannot be mistaken for a real frame number.
  int routineFrame = -1;
  int callFrame = -1;
  void Update() override {
    // Update runs every frame. Without this guard new timers would be started each time, and later
    // firings would overwrite the recorded frames.
    if (_asked) return;
    _asked = true;
    StartRoutine(1.0f, [this] { routineFrame = engine::Time::frameCount(); });
    // The call writes into this component, so it is tied to the component's life.
    Tweens::DelayedCall(1.0f, [this] { callFrame = engine::Time::frameCount(); }).SetTarget(*this);
  }

 private:
  bool _asked = false;
};

TEST_F(TweenTest, ADelayedCallMadeInAFrameFiresWithATimedRoutineMadeWithIt) {
  auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
  Step(70);
  // Asked for in frame 1, and one second is 60 frames, hence 61. Counting the frame of the request
  // as elapsed time would give 60.
  EXPECT_EQ(waiter->callFrame, 61);
  EXPECT_EQ(waiter->callFrame, waiter->routineFrame);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float value = 0.0f;
  // No SetEase here: OutQuad at the halfway point is 1 - 0.5 * 0.5 = 0.75, where a linear tween
  // would show 0.5.
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  Step(30);
  EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
  float value = 0.0f;
  FloatTo(value, 10.0f, 0.5f).SetDelay(0.5f);
  Step(15);
  EXPECT_EQ(value, 0.0f);
  // At 0.75 s the tween is 0.25 s into its 0.5 s, so it stands at (4 + 10) / 2 = 7. A start read
  // at creation would give 5.
  value = 4.0f;  // someone else moves it during the delay
  Step(30);      // 0.25 s into the tween
  EXPECT_NEAR(value, 7.0f, 1e-4f);
  Step(15);
  EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, FromOverridesTheStartValue) {
  float value = 5.0f;
  // The given start replaces the 5 held by the variable: halfway from 3 to 1 is 2.
  FloatTo(value, 1.0f, 1.0f).From(3.0f);
  Step(30);
  EXPECT_NEAR(value, 2.0f, 1e-4f);
}

// A value tweened in place moves exactly as the same tween made with a getter
// and a setter, frame by frame: on the frame's short step, through delays and
// yoyo loops, from a given start, and inside a sequence.
TEST_F(TweenTest, AValueTweenedInPlaceMovesAsOneThroughASetter) {
  struct Case {
    const char* name;
    // Receives the handle by reference and applies the same settings to each of the four tweens
    // before the first frame.
    std::function<void(Tween&)> tune;
  };
  const Case cases[] = {
      {"plain", [](Tween&) {}},
      {"delayed yoyo", [](Tween& t) { t.SetDelay(0.1f).SetLoops(3, LoopType::Yoyo).SetEase(Ease::InOutSine); }},
      {"from a start", [](Tween& t) { t.From(Vector3(-1.0f, 2.0f, 0.5f)).SetEase(Ease::OutBack); }},
      {"in a sequence", [](Tween& t) { Tweens::NewSequence().AppendInterval(0.2f).Append(t).SetLoops(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pair starts from equal values; one is written directly, the other through lambdas.
    float inPlace = 2.0f, throughSetter = 2.0f;
    Vector3 inPlaceVector(1.0f, 0.0f, -3.0f), throughSetterVector = inPlaceVector;
    Tween tweens[] = {
        Tweens::To(inPlace, 9.0f, 0.5f),
        Tweens::To([&] { return throughSetter; }, [&](float v) { throughSetter = v; }, 9.0f, 0.5f),
        Tweens::To(inPlaceVector, Vector3(4.0f, -2.0f, 8.0f), 0.5f),
        Tweens::To([&] { return throughSetterVector; }, [&](const Vector3& v) { throughSetterVector = v; },
                   Vector3(4.0f, -2.0f, 8.0f), 0.5f),
    };
    for (Tween& t : tweens) c.tune(t);
    for (int frame = 0; frame < 120; ++frame) {
      Step();
      // Exact equality is intended: both routes must do the same float arithmetic in the same
      // order, so even a last-bit difference fails.
      ASSERT_EQ(inPlace, throughSetter) << "frame " << frame;
      ASSERT_EQ(inPlaceVector, throughSetterVector) << "frame " << frame;
    }
    // Guards against an empty success, in which neither value ever moved.
    EXPECT_NE(inPlace, 2.0f);
    // The lambdas refer to variables of this loop pass, so no tween may survive into the next
    // case.
    Tweens::KillAll();
  }
}

struct LoopCase {
  const char* name;
  // -1 stands for endless looping.
  int loops;
  LoopType type;
  int frames;
  // Examples with one-second loops: 75 frames are 1.25 s, which reads 0.25 with Restart and 0.75
  // with Yoyo. 6015 frames are 100.25 s; after an even number of loops Yoyo runs forward again, so
  // 0.25.
  float expected;
  bool active;
};

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  const LoopCase cases[] = {
      {"restart, second loop", 3, LoopType::Restart, 75, 0.25f, true},
      {"restart, ends on the end", 3, LoopType::Restart, 200, 1.0f, false},
      {"yoyo, second loop runs back", 3, LoopType::Yoyo, 75, 0.75f, true},
      {"yoyo, third loop runs forward", 3, LoopType::Yoyo, 135, 0.25f, true},
      {"yoyo, odd count ends on the end", 3, LoopType::Yoyo, 200, 1.0f, false},
      {"yoyo, even count ends on the start", 2, LoopType::Yoyo, 200, 0.0f, false},
      {"forever never ends", -1, LoopType::Yoyo, 6015, 0.25f, true},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0.0f;
    Tween t = FloatTo(value, 1.0f, 1.0f).SetLoops(c.loops, c.type);
    Step(c.frames);
    EXPECT_NEAR(value, c.expected, 1e-3f);
    EXPECT_EQ(t.IsActive(), c.active);
    // The endless case would otherwise go on writing into a variable that is about to go out of
    // scope.
    t.Kill();
  }
}

TEST_F(TweenTest, UnscaledTweensAndDelayedCallsRunWhileTimeIsStopped) {
  engine::Time::SetTimeScale(0.0f);
  float scaled = 0.0f;
  float unscaled = 0.0f;
  int scaledCalls = 0;
  int realCalls = 0;
  FloatTo(scaled, 1.0f, 1.0f);
  // With a time scale of 0 this tween advances on real frame time, as does the delayed call whose
  // last argument is true. The two scaled ones must stand still.
  FloatTo(unscaled, 1.0f, 1.0f).SetIgnoreTimeScale();
  Tweens::DelayedCall(1.0f, [&] { ++scaledCalls; });
  Tweens::DelayedCall(
      1.0f, [&] { ++realCalls; }, true);
  Step(59);
  EXPECT_EQ(realCalls, 0);
  EXPECT_NEAR(unscaled, 59.0f / 60.0f, 1e-4f);
  Step(1);
  EXPECT_EQ(realCalls, 1);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(scaledCalls, 0);

  // At double speed 30 frames make up the full scaled second. Nothing was lost or gathered during
  // the stop.
  engine::Time::SetTimeScale(2.0f);
  Step(30);
  EXPECT_EQ(scaledCalls, 1);
  EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  Tween tb = FloatTo(b, 1.0f, 2.0f);
  // Empty until the callback fills it, and declared first so that the lambda can refer to it.
  Tween tc;
  Tween ta = FloatTo(a, 1.0f, 0.5f);
  ta.OnComplete([&] {
    tb.Kill();
    ta.Kill();                    // already over: nothing
    ta.Kill(true);                // nor a second completion
    tc = FloatTo(c, 1.0f, 0.5f);  // made inside the pass: first step next frame
  });
  // Frame 30 completes `a`. Its callback kills one tween, tries to kill the finished one twice,
  // and makes a new one that must not advance within the same frame.
  Step(30);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FALSE(tb.IsActive());
  EXPECT_TRUE(tc.IsActive());
  EXPECT_EQ(c, 0.0f);
  const float bWhenKilled = b;
  Step(30);
  EXPECT_EQ(b, bWhenKilled);
  EXPECT_EQ(c, 1.0f);

  // A tween that kills itself from its own update stops there, without completing.
  float d = 0.0f;
  int completions = 0;
  // The handle is declared before it is assigned because its own callback refers to it.
  Tween td;
  td = FloatTo(d, 1.0f, 1.0f)
           .OnUpdate([&] {
             if (d >= 0.5f) td.Kill();
           })
           .OnComplete([&] { ++completions; });
  // The kill comes in the first frame with d at or above 0.5. The tolerance of 0.02 leaves room
  // for one frame's step of 1/60.
  Step(60);
  EXPECT_NEAR(d, 0.5f, 0.02f);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompleteAndCompleteLandOnTheEnd) {
  float a = 0.0f, b = 0.0f, c = 3.0f;
  int completions = 0;
  Tween ta = FloatTo(a, 10.0f, 1.0f).OnComplete([&] { ++completions; });
  Tween tb = FloatTo(b, 10.0f, 1.0f).OnComplete([&] { ++completions; });
  // Still in its delay: completing reads the start and jumps to the end.
  Tween tc = FloatTo(c, 10.0f, 1.0f).SetDelay(5.0f).SetLoops(2, LoopType::Yoyo);
  Step(10);
  ta.Kill(true);
  // Without the completing flag the value stays where it was, 10 frames of 60 or 10 / 6, and no
  // completion is reported. That is why the count below is 1.
  tb.Kill();
  tc.Complete();
  EXPECT_EQ(a, 10.0f);
  EXPECT_NEAR(b, 10.0f / 6.0f, 1e-3f);
  EXPECT_EQ(c, 3.0f);  // two yoyo loops end where they began
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(ta.IsActive() || tb.IsActive() || tc.IsActive());
}

TEST_F(TweenTest, HandlesOfEndedTweensStayInert) {
  float a = 0.0f, b = 0.0f;
  // 0.1 s is 6 frames, so the tween is over well within the 10 stepped here.
  Tween old = FloatTo(a, 1.0f, 0.1f);
  Step(10);
  ASSERT_FALSE(old.IsActive());
  // The new tween takes the old one's slot; the old handle must not reach it.
  Tween fresh = FloatTo(b, 1.0f, 1.0f);
  old.Kill();
  // Calls on a dead handle must be harmless and still chain. If they reached the new tween, it
  // would be delayed or paused and miss its end at 60 frames.
  old.SetLoops(-1).SetDelay(3.0f).Pause();
  EXPECT_TRUE(fresh.IsPlaying());
  // The handles differ even though they share a slot, so a handle must identify the tween and not
  // just its place.
  EXPECT_FALSE(old == fresh);
  Step(60);
  EXPECT_EQ(b, 1.0f);
  EXPECT_FALSE(Tween().IsActive());
  Tween().Kill(true);  // a handle that never named a tween
}

// The frame steps a plain running tween from a packed copy of its timing; a
// handle must find it where it is, whatever it asks, and the tween must go on
// exactly as one left alone.
TEST_F(TweenTest, AHandleFindsARunningTweenWhereItIs) {
  struct Case {
    const char* name;
    // Chosen to change nothing in the result: a read, a pause undone at once, or the default ease
    // set again.
    std::function<void(Tween&)> touch;  // every frame after the first 20
  };
  const Case cases[] = {
      {"read", [](Tween& t) { (void)t.Elapsed(); }},
      {"paused and played",
       [](Tween& t) {
         t.Pause();
         t.Play();
       }},
      {"ease given again", [](Tween& t) { t.SetEase(Ease::OutQuad); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float touched = 0.0f, alone = 0.0f, touchedBySetter = 0.0f, aloneBySetter = 0.0f;
    // Entries 0 and 2 are touched, 1 and 3 left alone; the first two are written in place, the
    // other two through setters.
    Tween t[] = {
        Tweens::To(touched, 5.0f, 1.0f),
        Tweens::To(alone, 5.0f, 1.0f),
        Tweens::To([&] { return touchedBySetter; }, [&](float v) { touchedBySetter = v; }, 5.0f, 1.0f),
        Tweens::To([&] { return aloneBySetter; }, [&](float v) { aloneBySetter = v; }, 5.0f, 1.0f),
    };
    for (int frame = 1; frame <= 70; ++frame) {
      if (frame > 20) {
        // The tweens end at frame 60 while the loop goes on to 70, so the last calls are made on
        // dead handles.
        c.touch(t[0]);
        c.touch(t[2]);
      }
      Step();
      // Three comparisons tie all four values together exactly. A touched tween that skipped a
      // frame, or took one twice, would break the first two.
      ASSERT_EQ(touched, alone) << "frame " << frame;
      ASSERT_EQ(touchedBySetter, aloneBySetter) << "frame " << frame;
      ASSERT_EQ(touched, touchedBySetter) << "frame " << frame;
      if (frame == 30) {
        // 30 frames are 0.5 s, and reading the time must not disturb it.
        EXPECT_NEAR(t[1].Elapsed(), 0.5f, 1e-5f);
        EXPECT_EQ(t[0].Elapsed(), t[1].Elapsed());
      }
      ASSERT_EQ(t[0].IsActive(), t[1].IsActive()) << "frame " << frame;
    }
    EXPECT_EQ(touched, 5.0f);
    EXPECT_FALSE(t[0].IsActive());
  }
}

TEST_F(TweenTest, ASetterMayEndAndMakeTweensInTheMiddleOfAFrame) {
  float later = 0.0f;
  // Sized once and not resized afterwards, because the tweens keep writing straight into its
  // elements.
  std::vector<float> made(500, 0.0f);
  Tween laterTween;
  bool done = false;
  float driver = 0.0f;
  Tweens::To([&] { return driver; }, [&](float v) {
    driver = v;
    if (done || v < 0.25f) return;
    // Set before anything else, so that later frames of the driver do not kill and create again.
    done = true;
    // Refers to a handle that is assigned only after this tween is made. That works because the
    // setter first gets here around frame 15, long after the assignment.
    laterTween.Kill();
    // Far more than the room made up front, so the lists of running tweens move.
    for (float& m : made) Tweens::To(m, 1.0f, 0.5f).SetEase(Ease::Linear);
  }, 1.0f, 1.0f).SetEase(Ease::Linear);
  laterTween = Tweens::To(later, 1.0f, 1.0f).SetEase(Ease::Linear);
  Step(20);
  ASSERT_TRUE(done);
  // The tween was killed in mid-run, so it holds some value above 0 that must not change any more.
  const float stopped = later;
  EXPECT_GT(stopped, 0.0f);
  EXPECT_FALSE(laterTween.IsActive());
  Step(10);
  EXPECT_EQ(later, stopped);
  // Each new tween must have been stepped, including those added after the lists had to grow.
  for (float m : made) {
    ASSERT_GT(m, 0.0f);
  }
  // They last 0.5 s and began around frame 15, so 60 further frames take them well past their end.
  Step(60);
  for (float m : made) {
    ASSERT_EQ(m, 1.0f);
  }
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  float value = 0.0f;
  Tween t = FloatTo(value, 1.0f, 1.0f);
  Step(30);
  t.Pause();
  Step(30);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  // 30 frames before the pause and 30 after it make the full second; the 30 in between do not
  // count.
  Step(30);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, TransformTweens) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* go = GameObject::Create("Thing", &parent->transform());
  engine::Transform& t = go->transform();
  t.SetLocalEulerAngles({0, 170, 0});
  // The target is in world space. The child stands on its parent at x = 10, so halfway is world
  // 15, which is local 5.
  Tweens::Move(t, {20, 4, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalRotate(t, Vector3{0, -170, 0}, 1.0f).SetEase(Ease::Linear);
  Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(t.position().x, 15.0f, 1e-4f);
  EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(t.localPosition().y, 2.0f, 1e-4f);
  // 170 to -170 the short way passes through 180, not through 0.
  EXPECT_NEAR(t.localEulerAngles().y, 180.0f, 1e-2f);
  EXPECT_NEAR(t.localScale().z, 2.0f, 1e-4f);
  Step(30);
  // -170 and 190 degrees are the same rotation; the angle is read back in its positive form.
  EXPECT_NEAR(t.localEulerAngles().y, 190.0f, 1e-2f);
  EXPECT_EQ(t.localScale(), Vector3(3.0f));

  // The local target 0 puts the child back onto its parent, at world x = 10.
  Tweens::LocalMove(t, {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_EQ(t.localPosition(), Vector3(0.0f));
  EXPECT_NEAR(t.position().x, 10.0f, 1e-5f);
}

TEST_F(TweenTest, SpeedBasedTakesItsDurationFromTheDistance) {
  GameObject* go = GameObject::Create("Boat");
  // With SetSpeedBased the third argument is a speed: 10 units at 5 a second take 2 s.
  Tween t = Tweens::Move(go->transform(), {0, 0, 10}, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
  Step(60);
  EXPECT_NEAR(go->transform().position().z, 5.0f, 1e-3f);
  EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
  Step(60);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(go->transform().position().z, 10.0f);
}

// Keeps a count of delayed-call firings on the component that asked for them.
class Owner : public engine::Behaviour {
 public:
  int fired = 0;
};

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  GameObject* go = GameObject::Create("Prey");
  Owner* owner = go->AddComponent<Owner>();
  int completions = 0;
  // Late firings of the call are added to the completion counter, so one check of 0 covers both
  // kinds.
  int* firedAfterDeath = &completions;
  Tween move = Tweens::Move(go->transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  float value = 0.0f;
  // A tween on a plain variable has no object of its own, so SetTarget ties it to one. The move
  // above gets its target from the transform it is given.
  Tween linked = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(*go);
  Tween call = Tweens::DelayedCall(0.5f, [owner, firedAfterDeath] {
                 ++owner->fired;  // would touch freed memory if it ran after the destruction
                 ++*firedAfterDeath;
               }).SetTarget(*owner);
  Step(10);
  engine::Object::Destroy(go);
  Step(1);  // destruction happens at the end of this frame
  // Read after the frame in which the object dies, since the tween may still write during that
  // frame.
  const float valueAtDeath = value;
  Step(60);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_FALSE(call.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(value, valueAtDeath);
  EXPECT_EQ(engine::Tweens::Manager().activeTweens(), 0);
  // Ending with a lost target is normal, so it must not produce a log line.
  EXPECT_TRUE(log.entries().empty());
}

// What a diver's tweens did, kept outside the diver so that it can be read
// after the diver is gone.
struct DiveLog {
  // Setter writes are counted for the value tween, while the nested-call case uses this to count
  // its first firing.
  int writes = 0;
  int callbacks = 0;
  engine::Component* keeper = nullptr;  // lives on after the diver
};

// Starts its tweens in Start, so that they belong to it; the setters write
// into the diver itself, which would touch freed memory after its end.
class Diver : public engine::Behaviour {
 public:
  float depth = 0.0f;
  std::function<void(Diver&, DiveLog&)> dive;
  // Points to the test's own log and does not own it; the log has to outlive the component.
  DiveLog* record = nullptr;
  void Start() override {
    // The keeper is a Diver as well but gets no `dive`, so it starts nothing.
    if (dive) dive(*this, *record);
  }
};

TEST_F(TweenTest, ATweenEndsSilentlyWithTheComponentThatMadeIt) {
  struct Case {
    const char* name;
    std::function<void(Diver&, DiveLog&)> dive;
    // When false, only the component is destroyed and its object lives on. The tween must end all
    // the same, as it belongs to the component.
    bool destroyWholeObject;
    // True where the tween was handed to another owner or to none, so its callback is still
    // expected once.
    bool outlivesItsMaker;
  };
  const Case cases[] = {
      {"value tween into its maker",
       [](Diver& d, DiveLog& log) {
         Tweens::To([&d] { return d.depth; }, [&d, &log](float v) { d.depth = v, ++log.writes; }, 10.0f, 1.0f)
             .OnUpdate([&log] { ++log.callbacks; })
             .OnComplete([&log] { ++log.callbacks; });
       },
       false, false},
      {"delayed call",
       [](Diver& d, DiveLog& log) { Tweens::DelayedCall(1.0f, [&d, &log] { d.depth = 1.0f, ++log.callbacks; }); }, true,
       false},
      {"delayed call made in a tween's callback",
       [](Diver& d, DiveLog& log) {
         // The outer call fires at 0.25 s and makes a second one due at 0.75 s. The diver dies
         // soon after 0.5 s, so the second must have inherited its owner from the first.
         Tweens::DelayedCall(0.25f, [&d, &log] {
           ++log.writes;
           Tweens::DelayedCall(0.5f, [&d, &log] { d.depth = 2.0f, ++log.callbacks; });
         });
       },
       true, false},
      {"tween handed to a component that lives on",
       [](Diver&, DiveLog& log) { Tweens::DelayedCall(1.0f, [&log] { ++log.callbacks; }).SetOwner(*log.keeper); }, true,
       true},
      {"tween asked to have no owner",
       [](Diver&, DiveLog& log) { Tweens::DelayedCall(1.0f, [&log] { ++log.callbacks; }).SetNoOwner(); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiveLog record;
    record.keeper = GameObject::Create("Keeper")->AddComponent<Diver>();
    GameObject* go = GameObject::Create("Diver");
    Diver* diver = go->AddComponent<Diver>();
    // Set after AddComponent but before the first frame, which is when Start reads them.
    diver->dive = c.dive;
    diver->record = &record;
    Step(31);  // Start made the tweens; 0.5 s of them has run
    if (c.destroyWholeObject)
      engine::Object::Destroy(go);
    else
      engine::Object::Destroy(diver);
    Step(1);  // the diver is gone at the end of this frame
    // Counted after the frame of the destruction, so writes made during that frame are not
    // mistaken for late ones.
    const int writesAtDeath = record.writes;
    const int callbacksAtDeath = record.callbacks;
    Step(60);
    EXPECT_EQ(record.writes, writesAtDeath);
    // A surviving call is due after one second and has fired once by now. Otherwise the count must
    // stay as it was at the end of the diver's life.
    EXPECT_EQ(record.callbacks, c.outlivesItsMaker ? 1 : callbacksAtDeath);
    EXPECT_EQ(Tweens::Manager().activeTweens(), 0);
    // The object is still there if only its component was destroyed. It and the keeper are cleared
    // here, so that each case starts afresh.
    if (!c.destroyWholeObject) engine::Object::Destroy(go);
    engine::Object::Destroy(&record.keeper->gameObject());
    Step(1);
  }
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Tween ta1 = Tweens::Move(a->transform(), {1, 0, 0}, 1.0f);
  Tween ta2 = Tweens::Scale(a->transform(), 2.0f, 1.0f);
  Tween tb = Tweens::Move(b->transform(), {1, 0, 0}, 1.0f);
  // Returns the number of tweens ended: both on `a`, none on `b`. The flag completes them, so the
  // scale jumps to 2 without a single frame.
  EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
  EXPECT_EQ(a->transform().localScale(), Vector3(2.0f));
  EXPECT_FALSE(ta1.IsActive() || ta2.IsActive());
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_FALSE(tb.IsActive());
}

TEST_F(TweenTest, CapacityGrowsPastItsSettingAndSaysSoOnce) {
  // Room for 2 tweens and 1 sequence, while 6 and 3 are made. The capacity is a starting size and
  // not a limit, so all of them must run.
  Tweens::SetCapacity(2, 1);
  std::vector<float> values(6, 0.0f);
  for (float& v : values) FloatTo(v, 1.0f, 0.5f);
  Tweens::NewSequence().AppendInterval(0.5f);
  Tweens::NewSequence().AppendInterval(0.5f);
  Tweens::NewSequence().AppendInterval(0.5f);
  Step(30);
  for (float v : values) EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(log.Count("Tween capacity exceeded"), 2);  // once for tweens, once for sequences
  EXPECT_EQ(log.Count("tweens running"), 1);
  EXPECT_GE(Tweens::Manager().tweenCapacity(), 6);
}

TEST_F(TweenTest, BadSettingsAreLoggedAndMadeSafe) {
  float value = 0.0f;
  // The negative duration acts as zero and the loop count of 0 is not taken literally, so the
  // tween still reaches its end within one step.
  Tween t = FloatTo(value, 1.0f, -2.0f).SetLoops(0);
  Step(1);
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.Contains("duration must be"));
  EXPECT_TRUE(log.Contains("loops must be"));
  // A zero-length tween looping forever must not hang the frame.
  float other = 0.0f;
  FloatTo(other, 1.0f, 0.0f).SetLoops(-1);
  Step(1);
  EXPECT_EQ(other, 1.0f);
}

}  // namespace
