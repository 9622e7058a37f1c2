/*
 * Turns the collider's local centre and size into a world-space box.
 */
#include "platform/physics/box_collider.h"

#include "platform/transform.h"

namespace engine {

detail::WorldShape BoxCollider::ShapeNow() const {
  const Transform& t = transform();
  detail::WorldShape shape;
  shape.kind = detail::ShapeKind::Box;
  shape.center = t.TransformPoint(center);
  shape.rotation = t.rotation();
  // The absolute value keeps mirrored objects valid: size 2 at scale -3 gives half 3.
  shape.half = glm::abs(size * t.lossyScale()) * 0.5f;
  return shape;
}

}  // namespace engine
