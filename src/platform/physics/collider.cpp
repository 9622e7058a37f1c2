#include "platform/physics/collider.h"

#include "platform/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has taken it out already; this is the fallback for a
  // collider freed some other way, and it must not call into a half-gone object.
  if (_slot >= 0)
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Remove(*this, /*notify=*/false);
}

void Collider::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  PhysicsWorld* world = PhysicsWorld::Current();
  return world ? world->BodyOf(*this) : nullptr;
}

Bounds Collider::bounds() const {
  const detail::Aabb box = detail::BoundsOf(ShapeNow());
  return Bounds::FromMinMax(box.min, box.max);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
  return detail::ClosestPointOnShape(ShapeNow(), position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  const Vector3 dir = math::Normalized(ray.direction);
  if (dir == Vector3(0.0f)) return false;
  float t;
  Vector3 n;
  if (!detail::RayShape(ShapeNow(), ray.origin, dir, maxDistance, t, n)) return false;
  hit.distance = t;
  hit.point = ray.origin + dir * t;
  hit.normal = n;
  hit.collider = const_cast<Collider*>(this);
  return true;
}

}  // namespace engine
