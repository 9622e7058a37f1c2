#pragma once
// MarvekHelperClass: small maths the effect and camera components share.

namespace game {

class MarvekHelperClass {
 public:
  // `angle` (degrees) limited to [min, max], each of the three first brought
  // into -180..180 (360 becomes 0, 270 becomes -90, 180 stays 180). An
  // infinite angle lies beyond either limit on its side; a NaN angle gives
  // `min`.
  static float ClampAngle(float angle, float min, float max);
};

}  // namespace game
