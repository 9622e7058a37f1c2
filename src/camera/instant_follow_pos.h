#pragma once
// InstantFollowPos: keeps an object at an offset from a target every physics
// step, exactly or smoothed, with a glide of the offset's height and an
// end-of-level turn to another offset and angle.

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace game {

class InstantFollowPos : public engine::Behaviour {
 public:
  bool autoSetOffset = false;              // take the offset from the layout on the first frame
  engine::Ref<engine::Transform> target;   // what is followed
  bool follow = false;                     // whether following is on
  engine::Vector3 offset{0.0f};            // position relative to the target
  engine::Vector3 levelEndOffset{0.0f};    // offset after the end-of-level transition
  engine::Vector3 levelEndRotation{0.0f};  // local Euler angles turned to at the level's end, degrees
  float rotationDuration = 0.0f;           // seconds of that turn
  bool followWithSmoothDamp = false;       // smoothed following instead of exact
  bool startLerpingOffset = false;         // whether the offset's y glides to offsetYTarget
  float smoothTime = 0.0f;                 // smoothing time of the smoothed mode, seconds
  float offsetYTarget = 0.0f;              // the y the offset glides to

  // Lets the offset's y glide down to 0.
  void ChangeOffsetToSlideCharactersDownward();
  // Smoothed following at the level-end offset, turning to the level-end angles.
  void LevelEndTransition();

  const char* TypeName() const override { return "InstantFollowPos"; }
  void Start() override;
  void FixedUpdate() override;

 private:
  bool _reportedNoTarget = false;
};

}  // namespace game
