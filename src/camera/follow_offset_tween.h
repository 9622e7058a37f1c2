#pragma once
// The glide of a virtual camera's follow offset, shared by the components that
// move the camera back or up.

#include "platform/math.h"
#include "platform/tween/tween.h"

namespace engine {
class VirtualCamera;
}

namespace game {

// A tween of `camera`'s follow offset to `end` over `seconds`, aimed at the
// camera; it reads and writes nothing once the camera or its follow stage is
// gone. The caller sets the ease and the owner.
engine::Tween TweenFollowOffset(engine::VirtualCamera& camera, const engine::Vector3& end, float seconds);

}  // namespace game
