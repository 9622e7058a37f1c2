/*
 * Checks easing formulas and keyframe curves by calling them directly with numbers, then checks
 * one curve driving a real tween. A single table of eases feeds two tests: one samples each ease
 * at 0, 0.5 and 1, the other sends its name through the parser and back. The curve tests evaluate
 * hand-built keys between, at and beyond their ends. The last test needs the engine fixture,
 * because its tween advances as frames are stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_fixture.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"

namespace {

using engine::AnimationCurve;
using engine::Ease;
using engine::EvaluateEase;
using engine::Keyframe;

struct EaseCase {
  Ease ease;
  float atHalf;
};

// Every ease starts at 0 and ends at 1; the middle tells them apart. The middle
// values were worked out by hand from each curve's formula.
const EaseCase kEases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710678f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397460f},   {Ease::OutCirc, 0.86602540f},
    {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},  {Ease::Unset, 0.75f},
};

TEST(TweenEase, EachEaseAtStartMiddleAndEnd) {
  for (const EaseCase& c : kEases) {
    SCOPED_TRACE(engine::EaseName(c.ease));
    EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
    // Unset is in the table with 0.75, the same value as OutQuad.
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-6f);
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(TweenEase, NamesReadBackAndUnknownNamesAreRefused) {
  for (const EaseCase& c : kEases) {
    // Linear is a placeholder: for the other eases, a match proves that the parser wrote its
    // result.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(engine::ParseEase(engine::EaseName(c.ease), parsed));
    EXPECT_EQ(parsed, c.ease);
  }
  // Names are case-sensitive, and a failed parse must leave the caller's value alone.
  Ease untouched = Ease::InQuart;
  EXPECT_FALSE(engine::ParseEase("outquad", untouched));
  EXPECT_EQ(untouched, Ease::InQuart);
  EXPECT_STREQ(engine::EaseName(static_cast<Ease>(999)), "Unknown");
}

TEST(TweenAnimationCurve, HermiteSegmentsBetweenKeys) {
  // Flat tangents: the smooth step 3s^2 - 2s^3 on each segment.
  const AnimationCurve hill({{0, 0, 0, 0}, {1, 10, 0, 0}, {2, 0, 0, 0}});
  // s = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, times the rise of 10.
  EXPECT_FLOAT_EQ(hill.Evaluate(0.25f), 1.5625f);
  EXPECT_FLOAT_EQ(hill.Evaluate(1.0f), 10.0f);
  EXPECT_FLOAT_EQ(hill.Evaluate(1.5f), 5.0f);
  // Tangents lift a segment whose ends are both 0.
  const AnimationCurve bump({{0, 0, 0, 2}, {1, 0, -2, 0}});
  // At s = 0.5 the tangents weigh 0.125 and -0.125: 2 * 0.125 + (-2) * (-0.125) = 0.5.
  EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 0.5f);
  // Linear keeps its slope through the segment.
  EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 2, 4, 10).Evaluate(1.0f), 4.0f);
}

TEST(TweenAnimationCurve, EndsHoldAndOddCurvesStayDefined) {
  const AnimationCurve c({{2, 5, 0, 0}, {1, 3, 0, 0}});  // given out of order
  EXPECT_FLOAT_EQ(c.startTime(), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(-10.0f), 3.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(10.0f), 5.0f);
  // NaN compares false with every time, so it needs a defined answer of its own: the first key's
  // value.
  EXPECT_FLOAT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);

  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent makes the segment a step that holds 1 until the next key's time; the
  // Hermite sum itself would not stay finite.
  const AnimationCurve step({{0, 1, 0, inf}, {1, 7, inf, 0}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 7.0f);

  AnimationCurve added;
  added.AddKey(1, 1);
  // AddKey returns the key's index in time order, so an earlier key added later lands at 0.
  EXPECT_EQ(added.AddKey(0, 0), 0);
  EXPECT_FLOAT_EQ(added.Evaluate(0.5f), 0.5f);
}

class TweenCurveEase : public testing_support::EngineTest {};

TEST_F(TweenCurveEase, ACurveEasesATweenOverItsKeySpan) {
  float value = 0.0f;
  // Keys from 0 to 2 on the curve's own time axis; the tween's second maps onto them.
  const AnimationCurve curve({{0, 0, 0, 0}, {2, 1, 0, 0}});
  engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 100.0f, 1.0f).SetEase(curve);
  // 15 frames are 0.25 s, or 0.5 on the key axis. That is a quarter of the segment, so the value
  // is 0.15625 of 100.
  Step(15);
  EXPECT_NEAR(value, 15.625f, 1e-3f);
  Step(45);
  EXPECT_FLOAT_EQ(value, 100.0f);
}

}  // namespace
