#pragma once
// MainCameraAngle: puts a virtual camera at the preset follow offset and
// angles held by the class, and raises it smoothly with the height of a stack.
// The presets belong to the class and last for the whole run, so a rise made
// in one level still holds when the next level's camera is created.

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/tween/tween.h"

namespace engine {
class VirtualCamera;
struct FollowStage;
}  // namespace engine

namespace game {

using Vector3Int = glm::ivec3;

class MainCameraAngle : public engine::Behaviour {
 public:
  static Vector3Int offset;                      // follow offset preset, world units
  static Vector3Int angle;                       // Euler angles preset, degrees
  static engine::Ref<MainCameraAngle> instance;  // the one created last

  int32_t riseStartStackCount = 15;    // stack size above which the camera rises
  float riseAmountForEachBall = 0.5f;  // rise of the offset's y per item above that size
  int32_t maxCameraY = 19;             // highest offset y
  int32_t cameraYBeforeRising = 0;     // the offset y before rising; 0 while not recorded

  // Follow offset = the preset, at once.
  void ChangeCameraOffset();
  // Glides the follow offset to the preset over half a second, stopping a glide that runs.
  void ChangeCameraOffsetSlowly();
  // The camera's Euler angles = the preset.
  void ChangeCameraAngle();
  void SetCameraYBeforeRising() { cameraYBeforeRising = offset.y; }
  // Raises the preset's y for a stack of `stackCount` and glides there. The
  // rise is kept whole and never above maxCameraY; a rise that is not a number
  // leaves the camera where it is, logged once.
  void ChangeYForTopStack(int32_t stackCount);
  // Back to the y recorded before rising, if one was.
  void ResetCameraToBeforeRising();

  const engine::Tween& RiseTween() const { return riseTween; }

  const char* TypeName() const override { return "MainCameraAngle"; }
  void Awake() override;

 private:
  engine::FollowStage* Follow(const char* what);

  engine::Ref<engine::VirtualCamera> _virtualCamera;
  engine::Tween riseTween;
  bool _reportedNoFollow = false;
  bool _reportedBadRise = false;
};

}  // namespace game
