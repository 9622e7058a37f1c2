/*
 * Builds timelines out of tweens, intervals and callbacks, steps frames and checks which part is
 * at work at each moment. Once a tween or sequence is put inside a sequence, the outer one drives
 * it: it can no longer be killed alone, and it ends with its parent. Building must be finished
 * before the first step or before nesting, since later changes are refused with a log line. The
 * remaining tests cover loops, kills, completion and targets destroyed along the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/tween/tweens.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

class TweenSequenceTest : public testing_support::EngineTest {
 protected:
  // Linear easing lets the tests read progress straight from the value. Both lambdas hold a
  // reference to `value`, so the variable must outlive the tween.
  Tween FloatTo(float& value, float end, float duration) {
    return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(TweenSequenceTest, AppendJoinIntervalAndCallbacksFollowTheTimeline) {
  float x = 0.0f, y = 0.0f;
  std::vector<std::string> events;
  Sequence s = Tweens::NewSequence();
  // Append places an item at the current end, while Join starts it together with the item appended
  // before. Timeline: x from 0 to 1 s, y from 0 to 0.5 s, a gap to 1.5 s, the callback, then x
  // again to 2.5 s.
  s.Append(FloatTo(x, 1.0f, 1.0f))
      .Join(FloatTo(y, 2.0f, 0.5f))
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back("callback"); })
      .Append(FloatTo(x, 3.0f, 1.0f))
      .OnComplete([&] { events.push_back("complete"); });
  // 1 + 0.5 + 1 s. The joined tween is shorter than its neighbour and adds nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  Step(30);  // 0.5 s: both first tweens at work
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_EQ(y, 2.0f);
  Step(45);  // 1.25 s: the interval
  EXPECT_EQ(x, 1.0f);
  EXPECT_TRUE(events.empty());
  x = 10.0f;  // the last tween has not started: it will start from here
  Step(15);   // 1.5 s
  EXPECT_EQ(events, std::vector<std::string>{"callback"});
  // The start value was read when the tween began at 1.5 s, not when it was made, hence (10 + 3) /
  // 2 = 6.5.
  Step(30);  // 2.0 s: halfway from 10 to 3
  EXPECT_NEAR(x, 6.5f, 1e-3f);
  Step(30);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Tweens::Manager().activeTweens(), 0);
}

TEST_F(TweenSequenceTest, InsertPlacesATweenAtATime) {
  float a = 0.0f, b = 0.0f;
  Sequence s = Tweens::NewSequence();
  // Insert takes an absolute time: b runs from 0.5 to 1.5 s, which overlaps a and lengthens the
  // sequence by half a second.
  s.Append(FloatTo(a, 1.0f, 1.0f)).Insert(0.5f, FloatTo(b, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Step(45);
  EXPECT_NEAR(a, 0.75f, 1e-4f);
  EXPECT_NEAR(b, 0.25f, 1e-4f);
}

TEST_F(TweenSequenceTest, OneEaseShapesTheWholeTimeline) {
  float a = 0.0f, b = 0.0f;
  Tweens::NewSequence().Append(FloatTo(a, 1.0f, 1.0f)).Append(FloatTo(b, 1.0f, 1.0f)).SetEase(Ease::InQuad);
  // The ease bends the sequence's clock. 1 s of 2 is t = 0.5, InQuad makes it 0.25, so the
  // timeline stands at 0.5 s: a is halfway and b has not begun.
  Step(60);  // half the time, a quarter of the timeline
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_EQ(b, 0.0f);
  Step(60);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenSequenceTest, BackAndForthRestartsFromTheStartEveryLoop) {
  GameObject* go = GameObject::Create("Buoy");
  engine::Transform& t = go->transform();
  int cycles = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::LocalMove(t, {0, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++cycles; })
      .SetLoops(-1, LoopType::Restart);
  // 0.25 s is halfway through the upward move of 0.5 s, so y is 1 of 2.
  Step(15);
  EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-4f);
  Step(30);  // 0.75 s: on the way back
  EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-4f);
  Step(30);  // 1.25 s: second loop, going up again
  EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-4f);
  EXPECT_EQ(cycles, 1);
  // 675 frames in all are 11.25 s, so the callback at the end of each one-second loop has run 11
  // times.
  Step(600);
  EXPECT_EQ(cycles, 11);
  EXPECT_TRUE(s.IsActive());
  // The nested moves end with their sequence.
  EXPECT_EQ(Tweens::Kill(t), 0);
  s.Kill();
  EXPECT_EQ(Tweens::Manager().activeTweens(), 0);
}

TEST_F(TweenSequenceTest, YoyoPlaysTheTimelineBackwards) {
  float a = 0.0f, b = 0.0f;
  Tweens::NewSequence().Append(FloatTo(a, 1.0f, 1.0f)).Append(FloatTo(b, 1.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
  // 150 frames are 2.5 s: the forward loop takes 2 s, and 0.5 s back from its end the timeline
  // stands at 1.5 s, in the middle of b.
  Step(150);  // 0.5 s into the backward loop: b runs back first
  EXPECT_EQ(a, 1.0f);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
  Step(90);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 0.0f);
}

TEST_F(TweenSequenceTest, KillingASequenceEndsItsTweensAndNestedOnesAreNotKilledAlone) {
  float a = 0.0f, b = 0.0f;
  Tween inner = FloatTo(a, 1.0f, 1.0f);
  Tween nested = Tweens::NewSequence().Append(FloatTo(b, 1.0f, 1.0f));
  Sequence s = Tweens::NewSequence();
  s.Append(inner).Join(nested);
  Step(30);
  // A nested tween killed alone would leave a hole in the timeline, so the call only logs and the
  // tween keeps running.
  inner.Kill();  // refused: it belongs to the sequence
  EXPECT_TRUE(log.Contains("kill the sequence"));
  EXPECT_TRUE(inner.IsActive());
  s.Kill();
  EXPECT_FALSE(inner.IsActive());
  EXPECT_FALSE(nested.IsActive());
  // A kill without completion freezes the values where they are, and further frames must not move
  // them.
  const float aWhenKilled = a, bWhenKilled = b;
  Step(30);
  EXPECT_EQ(a, aWhenKilled);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  EXPECT_EQ(b, bWhenKilled);
  EXPECT_EQ(Tweens::Manager().activeTweens(), 0);
  EXPECT_EQ(Tweens::Manager().activeSequences(), 0);
}

TEST_F(TweenSequenceTest, CompletingASequenceRunsItToTheEnd) {
  float a = 0.0f;
  int called = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(FloatTo(a, 5.0f, 1.0f)).AppendCallback([&] { ++called; }).AppendInterval(1.0f);
  Step(1);
  // Completing skips the rest of the tween and the trailing interval, but the callback between
  // them must still run, and exactly once.
  s.Complete();
  EXPECT_EQ(a, 5.0f);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, ASequenceIsBuiltBeforeItRuns) {
  float a = 0.0f, b = 0.0f;
  Sequence s = Tweens::NewSequence();
  s.Append(FloatTo(a, 1.0f, 1.0f));
  Step(1);
  Tween late = FloatTo(b, 1.0f, 1.0f);
  // One frame has run, so the sequence counts as started. The refused tween is not swallowed: it
  // stays independent and plays by itself.
  s.Append(late);
  EXPECT_TRUE(log.Contains("cannot be changed once it has started"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  s.Append(s);  // nor inside itself
  Step(60);
  EXPECT_EQ(b, 1.0f);  // the refused tween runs on its own
}

TEST_F(TweenSequenceTest, KillingTheSequenceFromItsOwnCallbackStopsIt) {
  float a = 0.0f, b = 0.0f;
  Sequence s = Tweens::NewSequence();
  // The callback sits at 0.5 s, exactly where the second tween would start. Killing the sequence
  // there must stop the walk along the timeline, so b never gets a first write.
  s.Append(FloatTo(a, 1.0f, 0.5f)).AppendCallback([&] { s.Kill(); }).Append(FloatTo(b, 1.0f, 0.5f));
  Step(60);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, SpeedBasedMoveInsideASequence) {
  GameObject* icon = GameObject::Create("Icon");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Move(icon->transform(), {6, 0, 0}, 3.0f).SetSpeedBased().SetEase(Ease::Linear))
      .Join(Tweens::Scale(icon->transform(), 2.0f, 1.0f).SetEase(Ease::Linear));
  // The move covers 6 units at 3 a second, so it lasts 2 s. The length has to be known before the
  // first frame, as it decides where later items would go.
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Step(60);
  EXPECT_NEAR(icon->transform().position().x, 3.0f, 1e-3f);
  EXPECT_EQ(icon->transform().localScale(), Vector3(2.0f));
}

TEST_F(TweenSequenceTest, ANestedTweenLosingItsTargetEndsTheWholeSequenceSilently) {
  GameObject* icon = GameObject::Create("Icon");
  float a = 0.0f;
  int arrivals = 0;
  Sequence inner = Tweens::NewSequence();
  inner.Append(Tweens::LocalMove(icon->transform(), {1, 0, 0}, 1.0f));
  Sequence flight = Tweens::NewSequence();
  flight.Append(FloatTo(a, 1.0f, 0.5f)).Append(inner).AppendCallback([&] { ++arrivals; }).OnComplete([&] {
    ++arrivals;
  });
  // 40 frames are about 0.67 s: the first tween is over and the nested sequence is under way.
  Step(40);
  engine::Object::Destroy(icon);  // a new flight clears the icons still on their way
  Step(60);
  // Neither the callback nor OnComplete may fire, because the flight never arrived. Losing a
  // target two levels down ends the inner and the outer sequence.
  EXPECT_EQ(arrivals, 0);
  EXPECT_FALSE(flight.IsActive());
  EXPECT_FALSE(inner.IsActive());
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(Tweens::Manager().activeTweens(), 0);
  EXPECT_EQ(Tweens::Manager().activeSequences(), 0);
}

TEST_F(TweenSequenceTest, OnlyTargetsStillAheadEndASequence) {
  struct Case {
    const char* destroyed;
    bool completes;
  };
  // At 1.25 s the first move and the nested sequence are over; the last move is halfway.
  const Case cases[] = {{"First", true}, {"Nested", true}, {"Last", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destroyed);
    GameObject* first = GameObject::Create("First");
    GameObject* nested = GameObject::Create("Nested");
    GameObject* last = GameObject::Create("Last");
    int completions = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Tweens::LocalMove(nested->transform(), {1, 0, 0}, 0.5f));
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMove(first->transform(), {1, 0, 0}, 0.5f))
        .Append(inner)
        .Append(Tweens::LocalMove(last->transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { ++completions; });
    // Timeline: First moves until 0.5 s, Nested until 1 s, Last until 1.5 s. Destroying an object
    // whose move is over must not disturb the rest.
    Step(75);
    engine::Object::Destroy(GameObject::Find(c.destroyed));
    Step(30);
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    EXPECT_FALSE(s.IsActive());
    if (c.completes) {
      EXPECT_EQ(last->transform().localPosition(), Vector3(1, 0, 0));
    }
    EXPECT_EQ(Tweens::Manager().activeTweens(), 0);
    // Each case reuses the same names, so the survivors have to go before the next round or Find
    // could return an old object.
    for (const char* name : {"First", "Nested", "Last"})
      if (GameObject* go = GameObject::Find(name)) engine::Object::Destroy(go);
    // Destruction happens at the end of a frame, so one more frame is needed to clear them.
    Step(1);
  }
}

TEST_F(TweenSequenceTest, ANestedDelayLeavesTheValueToTheTweensBeforeIt) {
  float a = 0.0f;
  Sequence s = Tweens::NewSequence();
  // The joined tween starts at 0 s but waits 1 s, so it owns the value from 1 to 2 s only. Were it
  // to write during its delay, it would fight the first tween.
  s.Append(FloatTo(a, 1.0f, 1.0f)).Join(FloatTo(a, 5.0f, 1.0f).SetDelay(1.0f)).SetLoops(2);
  Step(30);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  Step(60);
  // 90 frames are 1.5 s, halfway from 1 to 5.
  EXPECT_NEAR(a, 3.0f, 1e-3f);  // read its start (1) once its delay was over
  Step(60);
  EXPECT_NEAR(a, 0.5f, 1e-3f);  // and holds still through its delay in the next loop too
}

TEST_F(TweenSequenceTest, EveryLoopReplaysInstantTweensAndNestedCallbacks) {
  // Both cases play the inner second three times, but only outer loops repeat the instant tween:
  // its count is 3 in the first case and 1 in the second.
  struct Case {
    const char* name;
    int outerLoops;
    int innerLoops;
  };
  for (const Case c : {Case{"outer loops", 3, 1}, Case{"inner loops", 1, 3}}) {
    SCOPED_TRACE(c.name);
    float snap = 0.0f;
    int snaps = 0, calls = 0;
    Sequence inner = Tweens::NewSequence();
    inner.AppendInterval(0.5f).AppendCallback([&] { ++calls; }).AppendInterval(0.5f).SetLoops(c.innerLoops);
    Sequence outer = Tweens::NewSequence();
    // A tween of zero length covers no time, so it must fire when the clock passes 0.5 s, even if
    // no frame stops there.
    outer.Append(inner).Insert(0.5f, FloatTo(snap, 1.0f, 0.0f).OnComplete([&] { ++snaps; })).SetLoops(c.outerLoops);
    Step(20);  // a third of the first second
    EXPECT_EQ(snaps + calls, 0);
    // 160 frames are about 2.67 s, past the callbacks at 0.5, 1.5 and 2.5 s.
    Step(140);  // two thirds into the third second
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(snaps, c.outerLoops);
    Step(60);
    EXPECT_FALSE(outer.IsActive());
  }
}

TEST_F(TweenSequenceTest, ASequenceInsideAnotherIsNotChangedAfterwards) {
  float x = 0.0f, y = 0.0f;
  Sequence inner = Tweens::NewSequence();
  inner.Append(FloatTo(x, 1.0f, 1.0f));
  Sequence outer = Tweens::NewSequence();
  outer.Append(inner);
  log.Clear();
  inner.Append(FloatTo(y, 1.0f, 1.0f)).AppendInterval(1.0f).AppendCallback([] {});
  inner.Append(outer);  // nor made to hold its own parent
  // Four refusals: the tween, the interval, the callback and the attempt to put the parent into
  // its own child, which would make a cycle.
  EXPECT_EQ(log.Count("a sequence cannot be changed once it sits in another sequence"), 4);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  Step(60);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 1.0f);  // the refused tween runs on its own
  Tweens::KillAll();
  EXPECT_EQ(Tweens::Manager().activeSequences(), 0);
}

}  // namespace
