#pragma once
// Collider: the base of the shapes that take part in physics. An enabled
// collider on an active object is in the physics world; disabling it (or its
// object) ends its contacts at once, with an exit for every overlap it had.

#include <cstdint>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/physics/collision.h"
#include "platform/physics/shapes.h"
#include "platform/transform.h"

namespace engine {

class Rigidbody;
struct Ray;
struct RaycastHit;

class Collider : public Behaviour {
 public:
  Collider() = default;
  ~Collider() override;

  bool isTrigger = false;  // reports overlaps through OnTrigger* and blocks nothing
  Vector3 center{0.0f};    // centre of the shape in the object's local space, local units

  // The body this collider moves with: on its own object or the nearest
  // parent; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape as it is now.
  Bounds bounds() const;
  // The point of the collider nearest to `position` (the position itself when inside).
  Vector3 ClosestPoint(const Vector3& position) const;
  // This collider alone against a ray; same rules as Physics::Raycast.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  void OnEnable() override;
  void OnDisable() override;

  // --- physics internals -----------------------------------------------
  // The shape in world space under the current transform.
  detail::WorldShape ShapeNow() const { return ShapeAt(transform()); }
  // The shape in world space under `t`, this collider's own transform.
  virtual detail::WorldShape ShapeAt(const Transform& t) const = 0;
  // Character controllers count as bodies for contacts without a Rigidbody.
  virtual bool actsAsBody() const { return false; }
  int32_t physicsSlot() const { return _slot; }

 private:
  friend class PhysicsWorld;
  int32_t _slot = -1;      // index in the world while registered
  int32_t _pairCount = 0;  // contacts the world keeps for this collider
};

}  // namespace engine
