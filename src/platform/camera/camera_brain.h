#pragma once
// CameraBrain: put on a camera to have it take the live virtual camera's
// pose (position, rotation, field of view) every frame after LateUpdate.

#include "platform/component.h"

namespace engine {

class VirtualCamera;

class CameraBrain final : public Behaviour {
 public:
  const char* TypeName() const override { return "CameraBrain"; }

  // The live virtual camera this brain follows, or null.
  VirtualCamera* ActiveVirtualCamera() const;
};

}  // namespace engine
