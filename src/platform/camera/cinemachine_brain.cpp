/*
 * Answers which virtual camera is live, or null while this brain is inactive or disabled.
 */
#include "platform/camera/cinemachine_brain.h"

#include "platform/camera/cinemachine_virtual_camera.h"

namespace engine {

CinemachineVirtualCamera* CinemachineBrain::ActiveVirtualCamera() const {
  return isActiveAndEnabled() ? CinemachineVirtualCamera::Live() : nullptr;
}

}  // namespace engine
