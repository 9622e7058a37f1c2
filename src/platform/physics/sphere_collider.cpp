#include "platform/physics/sphere_collider.h"

#include <cmath>

#include "platform/transform.h"

namespace engine {

detail::WorldShape SphereCollider::ShapeNow() const {
  const Transform& t = transform();
  const Vector3 s = glm::abs(t.lossyScale());
  detail::WorldShape shape;
  shape.kind = detail::ShapeKind::Sphere;
  shape.a = shape.b = t.TransformPoint(center);
  shape.radius = std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
  return shape;
}

}  // namespace engine
