/*
 * Places a sphere collider in world space as a centre and one radius, so the ball stays round even
 * under uneven scale.
 */
#include "platform/physics/sphere_collider.h"

#include <cmath>

#include "platform/transform.h"

namespace engine {

void SphereCollider::WorldSphereAt(const Transform& t, Vector3& c, float& worldRadius) const {
  Vector3 s;
  if (!t.parent()) {
    // Most prey sits at the root: no walk up the hierarchy.
    s = glm::abs(t.localScale());
    c = center == Vector3(0.0f) ? t.localPosition() : t.localPosition() + t.localRotation() * (t.localScale() * center);
  } else {
    s = glm::abs(t.lossyScale());
    c = t.TransformPoint(center);
  }
  // Scale (1, -3, 2) with radius 0.5 gives 1.5; the absolute values keep mirrored objects from
  // yielding a negative radius.
  worldRadius = std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
}

detail::WorldShape SphereCollider::SphereShapeAt(const Transform& t) const {
  detail::WorldShape shape;
  shape.kind = detail::ShapeKind::Sphere;
  WorldSphereAt(t, shape.a, shape.radius);
  shape.b = shape.a;
  return shape;
}

}  // namespace engine
