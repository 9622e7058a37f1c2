#include "auxiliary/marvek_helper_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using game::MarvekHelperClass;

namespace {

TEST(MarvekHelperClassTest, ClampAngleBringsAnglesIntoOneTurnAndLimitsThem) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {350.0f, -30.0f, 30.0f, -10.0f},
      {90.0f, -30.0f, 30.0f, 30.0f},
      {-400.0f, -30.0f, 30.0f, -30.0f},  // -400 is -40
      {270.0f, -170.0f, 170.0f, -90.0f},
      {360.0f, -170.0f, 170.0f, 0.0f},
      {180.0f, -170.0f, 180.0f, 180.0f},  // 180 stays 180
      {0.0f, 20.0f, 190.0f, 20.0f},       // 190 is -170: below min gives min first
      {10.0f, -180.0f, 180.0f, 180.0f},   // -180 comes round to 180 too
      {720.0f + 10.0f, -30.0f, 30.0f, 10.0f},
      {10.0f, 330.0f, 390.0f, 10.0f},  // the limits come round too: -30 and 30
      // Values a turn-by-turn loop would never finish with.
      {1.0e30f, -170.0f, 170.0f, std::fmod(1.0e30f, 360.0f) > 180.0f ? std::fmod(1.0e30f, 360.0f) - 360.0f
                                                                     : std::fmod(1.0e30f, 360.0f)},
      {kInf, -30.0f, 30.0f, 0.0f},
      {-kInf, 10.0f, 30.0f, 10.0f},
      {std::numeric_limits<float>::quiet_NaN(), -30.0f, 30.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MarvekHelperClass::ClampAngle(c.angle, c.min, c.max), c.expected)
        << c.angle << " in (" << c.min << ", " << c.max << ")";
  }
}

}  // namespace
