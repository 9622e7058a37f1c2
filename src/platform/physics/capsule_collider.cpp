/*
 * Describes a capsule in world space as a segment from a to b with a radius around it.
 * CapsuleShape does the arithmetic for any holder of a transform, and CapsuleCollider feeds it a
 * checked axis.
 */
#include "platform/physics/capsule_collider.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace engine {

namespace detail {
WorldShape CapsuleShape(const Transform& t, const Vector3& center, float radius, float height, int axis) {
  const Vector3 s = glm::abs(t.lossyScale());
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  WorldShape shape;
  shape.kind = ShapeKind::Capsule;
  // The cross-section stays round under uneven scale by taking the larger of the two scales across
  // the axis.
  shape.radius = std::abs(radius) * std::max(s[u], s[v]);
  // Half the segment's length: height 2 and radius 0.5 at scale 1 give 0.5. A height below the
  // diameter gives 0, a sphere.
  const float core = std::max(std::abs(height) * s[axis] * 0.5f - shape.radius, 0.0f);
  Vector3 local(0.0f);
  local[axis] = 1.0f;
  const Vector3 dir = t.rotation() * local;
  const Vector3 c = t.TransformPoint(center);
  shape.a = c - dir * core;
  shape.b = c + dir * core;
  return shape;
}
}  // namespace detail

void CapsuleCollider::OnEnable() {
  if (direction < 0 || direction > 2) {
    Debug::LogError("CapsuleCollider direction must be 0, 1 or 2, not " + std::to_string(direction) + "; using 1",
                    &gameObject());
    direction = 1;
  }
  Collider::OnEnable();
}

detail::WorldShape CapsuleCollider::ShapeNow() const {
  // An axis outside 0..2 is refused when the collider is enabled; stand up meanwhile.
  const int axis = (direction >= 0 && direction <= 2) ? direction : 1;
  return detail::CapsuleShape(transform(), center, radius, height, axis);
}

}  // namespace engine
