#include "auxiliary/marvek_helper_class.h"

#include <cmath>

namespace game {

namespace {
// Into -180..180 by whole turns: one remainder instead of a turn-by-turn loop,
// which would never end for huge or infinite angles.
float Normalized(float angle) {
  if (!std::isfinite(angle)) return 0.0f;
  float a = std::fmod(angle, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a > 180.0f) a -= 360.0f;
  return a;
}
}  // namespace

float MarvekHelperClass::ClampAngle(float angle, float min, float max) {
  angle = Normalized(angle);
  min = Normalized(min);
  max = Normalized(max);
  // Below min gives min, above max gives max, in that order, as designers expect
  // even of a range given the wrong way round.
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

}  // namespace game
