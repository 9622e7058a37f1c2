/*
 * Wraps a camera's follow offset in a getter and a setter for a tween, both of which look the
 * follow stage up again on each call instead of keeping a pointer to it.
 */
#include "camera/follow_offset_tween.h"

#include "platform/camera/virtual_camera.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
engine::FollowStage* FollowOf(const engine::Ref<engine::VirtualCamera>& held) {
  engine::VirtualCamera* camera = held.get();
  return camera ? camera->GetStage<engine::FollowStage>() : nullptr;
}
}  // namespace

engine::Tween TweenFollowOffset(engine::VirtualCamera& camera, const engine::Vector3& end, float seconds) {
  // The lambdas copy this Ref; capturing the `camera` parameter by reference would leave them with
  // a dangling reference once the camera is destroyed.
  engine::Ref<engine::VirtualCamera> held(&camera);
  return engine::Tweens::To(
             [held]() -> engine::Vector3 {
               engine::FollowStage* f = FollowOf(held);
               return f ? f->followOffset : engine::Vector3(0.0f);
             },
             [held](const engine::Vector3& value) {
               if (engine::FollowStage* f = FollowOf(held)) f->followOffset = value;
             },
             end, seconds)
      .SetTarget(camera);
}

}  // namespace game
