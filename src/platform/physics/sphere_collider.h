#pragma once
// SphereCollider: a ball around `center`.

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  const char* TypeName() const override { return "SphereCollider"; }

  float radius = 0.5f;  // local units; scaled by the largest axis of the object's scale

  detail::WorldShape ShapeAt(const Transform& t) const override { return SphereShapeAt(t); }
  // The same, callable without going through the virtual table.
  detail::WorldShape SphereShapeAt(const Transform& t) const;
  // Only the world centre and radius under `t`.
  void WorldSphereAt(const Transform& t, Vector3& center, float& worldRadius) const;
};

}  // namespace engine
