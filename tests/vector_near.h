#pragma once
// One matcher for vectors, compared axis by axis:
//   EXPECT_THAT(go->transform().position(), VectorNear(Vector3(0, 1, 2)));
//   EXPECT_THAT(offset, VectorNear(want, 1e-4f)) << "after the glide";
// A failure names the axis that is off and by how much.

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>

#include "platform/math.h"

namespace testing_support {

class VectorNearMatcher final : public ::testing::MatcherInterface<const engine::Vector3&> {
 public:
  VectorNearMatcher(const engine::Vector3& expected, float tolerance) : _expected(expected), _tolerance(tolerance) {}

  bool MatchAndExplain(const engine::Vector3& actual, ::testing::MatchResultListener* listener) const override {
    static const char* const kAxes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      const float off = std::abs(actual[i] - _expected[i]);
      if (off <= _tolerance) continue;
      *listener << engine::math::ToString(actual) << ": " << kAxes[i] << " is off by " << off;
      return false;
    }
    return true;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "is within " << _tolerance << " of " << engine::math::ToString(_expected) << " on every axis";
  }
  void DescribeNegationTo(std::ostream* os) const override {
    *os << "is further than " << _tolerance << " from " << engine::math::ToString(_expected) << " on some axis";
  }

 private:
  engine::Vector3 _expected;
  float _tolerance;
};

inline ::testing::Matcher<const engine::Vector3&> VectorNear(const engine::Vector3& expected, float tolerance = 1e-3f) {
  return ::testing::MakeMatcher(new VectorNearMatcher(expected, tolerance));
}

}  // namespace testing_support
