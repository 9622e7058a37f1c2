#pragma once
// CharacterController: an upright capsule moved by Move(delta) that slides
// along solid colliders instead of passing through them. It needs no
// Rigidbody to meet triggers.

#include "platform/physics/collider.h"

namespace engine {

// Bits of what a Move ran into.
enum CollisionFlags : int {
  CollisionFlagsNone = 0,
  CollidedSides = 1,
  CollidedAbove = 2,
  CollidedBelow = 4,
};

class CharacterController : public Collider {
 public:
  const char* TypeName() const override { return "CharacterController"; }

  float radius = 0.5f;             // local units
  float height = 2.0f;             // end to end, local units
  float slopeLimit = 45.0f;        // degrees; steeper ground counts as a wall
  float stepOffset = 0.3f;         // world units; kept for scenes, steps are climbed by sliding
  float skinWidth = 0.08f;         // world units of room kept from what it touches
  float minMoveDistance = 0.001f;  // world units; shorter moves are skipped

  // Moves by `motion` (world units), stopping at and sliding along solid
  // colliders; returns what it ran into.
  int Move(const Vector3& motion);
  // Whether the last Move ended standing on something.
  bool isGrounded() const { return (_flags & CollidedBelow) != 0; }
  int collisionFlags() const { return _flags; }
  // How fast the last Move went, world units per second of the frame.
  Vector3 velocity() const { return _velocity; }

  detail::WorldShape ShapeAt(const Transform& t) const override;
  bool actsAsBody() const override { return true; }

 private:
  int _flags = CollisionFlagsNone;
  Vector3 _velocity{0.0f};
};

}  // namespace engine
