#pragma once
// SphereCollider: a ball around `center`.

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const char* TypeName() const override { return "SphereCollider"; }

  float radius = 0.5f;  // local units; scaled by the largest axis of the object's scale

  detail::WorldShape ShapeNow() const override;
};

}  // namespace engine
