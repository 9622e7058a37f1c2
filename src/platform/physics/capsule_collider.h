#pragma once
// CapsuleCollider: a cylinder with round ends along one of the object's axes.

#include "platform/physics/collider.h"
#include "platform/transform.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  const char* TypeName() const override { return "CapsuleCollider"; }

  float radius = 0.5f;  // local units
  float height = 2.0f;  // end to end, round ends included, local units
  int direction = 1;    // axis of the capsule: 0 x, 1 y, 2 z

  // Refuses (with a log line) an axis outside 0..2 and stands the capsule up.
  void OnEnable() override;
  detail::WorldShape ShapeNow() const override;
};

namespace detail {
// A capsule of the given local size along `axis` (0..2) of `t`, in world space.
WorldShape CapsuleShape(const Transform& t, const Vector3& center, float radius, float height, int axis);
}  // namespace detail

}  // namespace engine
