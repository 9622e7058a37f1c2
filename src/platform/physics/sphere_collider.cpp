#include "platform/physics/sphere_collider.h"

#include <cmath>

#include "platform/transform.h"

namespace engine {

detail::WorldShape SphereCollider::SphereShapeAt(const Transform& t) const {
  detail::WorldShape shape;
  shape.kind = detail::ShapeKind::Sphere;
  Vector3 s;
  if (!t.parent()) {
    // Most prey sits at the root: no walk up the hierarchy.
    s = glm::abs(t.localScale());
    shape.a = center == Vector3(0.0f) ? t.localPosition()
                                      : t.localPosition() + t.localRotation() * (t.localScale() * center);
  } else {
    s = glm::abs(t.lossyScale());
    shape.a = t.TransformPoint(center);
  }
  shape.b = shape.a;
  shape.radius = std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
  return shape;
}

}  // namespace engine
