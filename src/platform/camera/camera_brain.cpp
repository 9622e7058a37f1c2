/*
 * Reports the live virtual camera, but only while this brain is active and enabled.
 */
#include "platform/camera/camera_brain.h"

#include "platform/camera/virtual_camera.h"

namespace engine {

VirtualCamera* CameraBrain::ActiveVirtualCamera() const {
  return isActiveAndEnabled() ? VirtualCamera::Live() : nullptr;
}

}  // namespace engine
