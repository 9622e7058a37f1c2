#pragma once
// CinemachineBrain: put on a camera to have it take the live virtual camera's
// pose (position, rotation, field of view) every frame after LateUpdate.

#include "platform/component.h"

namespace engine {

class CinemachineVirtualCamera;

class CinemachineBrain final : public Behaviour {
 public:
  const char* TypeName() const override { return "CinemachineBrain"; }

  // The live virtual camera this brain follows, or null.
  CinemachineVirtualCamera* ActiveVirtualCamera() const;
};

}  // namespace engine
