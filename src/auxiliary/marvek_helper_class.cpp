#include "auxiliary/marvek_helper_class.h"

#include <cmath>

namespace game {

namespace {
// Into -180..180 with 180 kept, as repeated steps of 360 would bring it; the
// remainder is exact, so a huge angle takes no longer than a small one.
float ToHalfTurns(float degrees) {
  if (!std::isfinite(degrees)) return degrees;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r > 180.0f) r -= 360.0f;
  return r;
}
}  // namespace

float MarvekHelperClass::ClampAngle(float angle, float min, float max) {
  angle = ToHalfTurns(angle);
  min = ToHalfTurns(min);
  max = ToHalfTurns(max);
  if (std::isnan(angle)) return std::isnan(min) ? max : min;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

}  // namespace game
