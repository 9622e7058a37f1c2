#include "auxiliary/marvek_helper_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using game::MarvekHelperClass;

TEST(ClampAngle, BringsAnglesIntoHalfTurnsThenLimitsThem) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {350, -30, 30, -10},
      {90, -30, 30, 30},
      {-400, -30, 30, -30},
      {360, -30, 30, 0},
      {180, -179, 180, 180},
      {270, -179, 180, -90},
      {-90, -179, 180, -90},
      {5, -180, 180, 180},  // -180 is 180
      {720.5f, -30, 30, 0.5f},
      {10, 330, 30, 10},  // limits are brought round too: 330 is -30
      // What repeated steps of 360 would never finish: an answer all the same.
      {3.0e9f, -179, 180,
       std::fmod(3.0e9f, 360.0f) > 180 ? std::fmod(3.0e9f, 360.0f) - 360 : std::fmod(3.0e9f, 360.0f)},
      {kInf, -30, 30, 30},
      {-kInf, -30, 30, -30},
      {std::nanf(""), -30, 30, -30},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MarvekHelperClass::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in " << c.min << ".." << c.max;
  }
  // A huge angle lands inside the turn, whatever it is.
  const float huge = MarvekHelperClass::ClampAngle(std::numeric_limits<float>::max(), -180, 180);
  EXPECT_TRUE(huge >= -180.0f && huge <= 180.0f);
}

}  // namespace
