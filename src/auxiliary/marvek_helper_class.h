#pragma once
// MarvekHelperClass: angle helpers for the camera and character scripts.

namespace game {

class MarvekHelperClass {
 public:
  // `angle` limited to min..max, all three taken in degrees and first brought
  // into -180..180 (360 is 0, 180 stays 180, 270 is -90). Angles of any size
  // come round in one step; a value that is not a finite angle counts as 0.
  static float ClampAngle(float angle, float min, float max);
};

}  // namespace game
