/*
 * Sets the object's position from the target's in each physics step, after first moving the
 * offset's y if that glide is on. The glide runs even while following is off, so its result shows
 * once following is switched on. The two named actions change fields that later steps read;
 * LevelEndTransition also starts a rotation tween.
 */
#include "camera/instant_follow_pos.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kOffsetGlideRate = 10.0f;
// Floor for smoothTime, which is a divisor in the smoothed mode and is 0 by default.
constexpr float kShortestSmoothTime = 0.0001f;

float Clamp01(float t) {
  if (!(t > 0.0f)) return 0.0f;
  return t > 1.0f ? 1.0f : t;
}
}  // namespace

void InstantFollowPos::Start() {
  if (!autoSetOffset) return;
  if (engine::Transform* followed = target.get()) offset = transform().position() - followed->position();
}

void InstantFollowPos::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  // The glide only lowers y; an offset already below offsetYTarget is left alone. With y at 8, a
  // target of 0 and a 0.02 s step, the share is 0.2 and y becomes 6.4.
  if (startLerpingOffset && !(offset.y < offsetYTarget))
    offset.y += (offsetYTarget - offset.y) * Clamp01(dt * kOffsetGlideRate);
  if (!follow) return;
  engine::Transform* followed = target.get();
  if (!followed) {
    if (!_reportedNoTarget) {
      _reportedNoTarget = true;
      engine::Debug::LogError("InstantFollowPos: " + gameObject().name() + " has no target to follow", this);
    }
    return;
  }
  const engine::Vector3 wanted = followed->position() + offset;
  if (!followWithSmoothDamp) {
    transform().SetPosition(wanted);
    return;
  }
  // A critically damped step that starts from rest every time.
  const float x = 2.0f * dt / std::max(smoothTime, kShortestSmoothTime);
  // The share of the gap left after this step, close to (1 + x) * exp(-x). With smoothTime 0.2 and
  // a 0.02 s step, x is 0.2 and keep is about 0.983, so a gap of 10 shrinks to about 9.83.
  const float keep = (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  transform().SetPosition(wanted + (transform().position() - wanted) * keep);
}

void InstantFollowPos::ChangeOffsetToSlideCharactersDownward() {
  offsetYTarget = 0.0f;
  startLerpingOffset = true;
}

void InstantFollowPos::LevelEndTransition() {
  followWithSmoothDamp = true;
  offset = levelEndOffset;
  engine::Tweens::LocalRotate(transform(), levelEndRotation, rotationDuration);
}

namespace {
const engine::ComponentRegistration<InstantFollowPos> kRegisterInstantFollowPos(
    "InstantFollowPos",
    [](engine::FieldVisitor& v, InstantFollowPos& c) {
      v.Field("autoSetOffset", c.autoSetOffset);
      v.Field("target", c.target);
      v.Field("follow", c.follow);
      v.Field("offset", c.offset);
      v.Field("levelEndOffset", c.levelEndOffset);
      v.Field("levelEndRotation", c.levelEndRotation);
      v.Field("rotationDuration", c.rotationDuration);
      v.Field("followWithSmoothDamp", c.followWithSmoothDamp);
      v.Field("startLerpingOffset", c.startLerpingOffset);
      v.Field("smoothTime", c.smoothTime);
      v.Field("offsetYTarget", c.offsetYTarget);
    },
    {{"ChangeOffsetToSlideCharactersDownward", &InstantFollowPos::ChangeOffsetToSlideCharactersDownward},
     {"LevelEndTransition", &InstantFollowPos::LevelEndTransition}});
}  // namespace

}  // namespace game
