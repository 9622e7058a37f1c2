#pragma once
// BoxCollider: a box around `center`, turned with its object.

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const char* TypeName() const override { return "BoxCollider"; }

  Vector3 size{1.0f};  // full size on the object's own axes, local units

  detail::WorldShape ShapeNow() const override;
};

}  // namespace engine
