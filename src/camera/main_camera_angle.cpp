/*
 * Applies the shared offset and angle presets to a virtual camera and changes the height of the
 * offset as a stack grows. Awake applies both presets at once; later height changes write the
 * preset's y first and then glide the follow offset to it, so during a glide the preset holds the
 * destination and not the camera's present place. The height before the first rise is recorded,
 * which lets a reset bring it back.
 */
#include "camera/main_camera_angle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "camera/follow_offset_tween.h"
#include "gameplay/number_text.h"
#include "platform/camera/virtual_camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"

namespace game {

Vector3Int MainCameraAngle::offset{3, 13, -15};
Vector3Int MainCameraAngle::angle{24, -10, 0};
engine::Ref<MainCameraAngle> MainCameraAngle::instance;

namespace {
constexpr float kGlideDuration = 0.5f;

// `value` kept whole (towards zero) and at most `cap`; any float gives a
// defined result, those beyond the 32-bit range the nearest end of it.
int32_t WholeAtMost(float value, int32_t cap) {
  // The range is tested before the cast because converting a float that does not fit into int32_t
  // is undefined. 2147483648 is the first value too large, while -2147483648 itself still fits,
  // hence >= above and a strict < below. With a cap of 19, 14.5 gives 14 and 20.5 gives 19.
  if (value >= 2147483648.0f) return cap;
  if (value < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return std::min(static_cast<int32_t>(value), cap);
}
}  // namespace

void MainCameraAngle::Awake() {
  // The camera has to be found before ChangeCameraOffset, which reaches the follow stage through
  // it.
  _virtualCamera = GetComponent<engine::VirtualCamera>();
  ChangeCameraOffset();
  ChangeCameraAngle();
  instance = this;
}

// Shared lookup of the offset methods. `what` ends the log sentence, and one flag serves all
// callers, so only the first failure is logged.
engine::FollowStage* MainCameraAngle::Follow(const char* what) {
  engine::VirtualCamera* camera = _virtualCamera.get();
  engine::FollowStage* follow = camera ? camera->GetStage<engine::FollowStage>() : nullptr;
  if (!follow && !_reportedNoFollow) {
    _reportedNoFollow = true;
    engine::Debug::LogError(std::string("MainCameraAngle: ") + gameObject().name() +
                                " has no virtual camera with a follow stage to " + what,
                            this);
  }
  return follow;
}

void MainCameraAngle::ChangeCameraOffset() {
  if (engine::FollowStage* follow = Follow("set the offset of")) follow->followOffset = engine::Vector3(offset);
}

void MainCameraAngle::ChangeCameraOffsetSlowly() {
  // Stopped first, so that two tweens do not write the same offset in turn.
  riseTween.Kill();
  engine::FollowStage* follow = Follow("glide");
  if (!follow) return;
  riseTween = TweenFollowOffset(*_virtualCamera.get(), engine::Vector3(offset), kGlideDuration).SetOwner(*this);
}

void MainCameraAngle::ChangeCameraAngle() { transform().SetEulerAngles(engine::Vector3(angle)); }

void MainCameraAngle::ChangeYForTopStack(int32_t stackCount) {
  // A stack that shrinks to the threshold or below does not lower the camera;
  // ResetCameraToBeforeRising does that.
  if (stackCount <= riseStartStackCount) return;
  // Recorded before offset.y is changed below. Later rises start from this height again, so they
  // do not build on each other.
  if (cameraYBeforeRising == 0) SetCameraYBeforeRising();
  // Subtracted in 64 bits, since a large count less a negative threshold can exceed 32.
  const int64_t above = static_cast<int64_t>(stackCount) - static_cast<int64_t>(riseStartStackCount);
  // With the default fields and a recorded y of 13, a stack of 18 gives 0.5 * 3 + 13 = 14.5, kept
  // as 14; a stack of 27 reaches 19, the cap.
  const float y = riseAmountForEachBall * static_cast<float>(above) + static_cast<float>(cameraYBeforeRising);
  // Must come before WholeAtMost: not-a-number fails both of its range comparisons and would reach
  // the cast.
  if (std::isnan(y)) {
    if (!_reportedBadRise) {
      _reportedBadRise = true;
      engine::Debug::LogError("MainCameraAngle: the rise for a stack of " + std::to_string(stackCount) + " on " +
                                  gameObject().name() + " is not a number (riseAmountForEachBall " +
                                  NumberText(riseAmountForEachBall) + "); the camera stays",
                              this);
    }
    return;
  }
  offset.y = WholeAtMost(y, maxCameraY);
  ChangeCameraOffsetSlowly();
}

void MainCameraAngle::ResetCameraToBeforeRising() {
  if (cameraYBeforeRising == 0) return;
  // The recorded height is kept, so the next rise starts from it too.
  offset.y = cameraYBeforeRising;
  ChangeCameraOffsetSlowly();
}

namespace {
const engine::ComponentRegistration<MainCameraAngle> kRegisterMainCameraAngle(
    "MainCameraAngle",
    [](engine::FieldVisitor& v, MainCameraAngle& c) {
      v.Field("riseStartStackCount", c.riseStartStackCount);
      v.Field("riseAmountForEachBall", c.riseAmountForEachBall);
      v.Field("maxCameraY", c.maxCameraY);
      v.Field("cameraYBeforeRising", c.cameraYBeforeRising);
    },
    {{"ChangeCameraOffset", &MainCameraAngle::ChangeCameraOffset},
     {"ChangeCameraOffsetSlowly", &MainCameraAngle::ChangeCameraOffsetSlowly},
     {"ChangeCameraAngle", &MainCameraAngle::ChangeCameraAngle},
     {"SetCameraYBeforeRising", &MainCameraAngle::SetCameraYBeforeRising},
     {"ResetCameraToBeforeRising", &MainCameraAngle::ResetCameraToBeforeRising},
     {"ChangeYForTopStack", &MainCameraAngle::ChangeYForTopStack}});
}  // namespace

}  // namespace game
