/*
 * Moves an upright capsule through the world by writing its transform in small steps and pushing
 * it out of the solid contacts found after each one. Move leaves its collision flags and resulting
 * velocity behind for the accessors, which hold them until a later Move replaces them.
 */
#include "platform/physics/character_controller.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/time.h"

namespace engine {

detail::WorldShape CharacterController::ShapeNow() const {
  return detail::CapsuleShape(transform(), center, radius, height, 1);
}

int CharacterController::Move(const Vector3& motion) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world || !isActiveAndEnabled()) {
    Debug::LogError("CharacterController.Move called on an inactive controller", &gameObject());
    return CollisionFlagsNone;
  }
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
    Debug::LogWarning("CharacterController.Move ignored the motion " + math::ToString(motion), &gameObject());
    return CollisionFlagsNone;
  }
  // The refusals above keep the previous flags and velocity. From here they are replaced, so a
  // move below minMoveDistance reads as not grounded and at rest.
  _flags = CollisionFlagsNone;
  Transform& t = transform();
  const Vector3 start = t.position();
  const float length = glm::length(motion);
  if (length < minMoveDistance) {
    _velocity = Vector3(0.0f);
    return _flags;
  }
  // Short steps so that a fast move cannot jump through a thin wall; each
  // step is pushed back out of whatever it pressed into, which makes it slide.
  const float r = std::max(ShapeNow().radius, 1e-3f);
  // Each step covers at most half the radius: radius 0.5 and a motion of 1.2 give 5 steps of 0.24.
  // Past 64 steps the steps grow longer instead. The floor on r avoids dividing by zero.
  const int steps = std::clamp(static_cast<int>(std::ceil(length / (r * 0.5f))), 1, 64);
  // Compared with the normal's upward part: a limit of 45 degrees gives about 0.707, so flatter
  // ground counts as below and steeper as a side.
  const float groundCos = std::cos(math::Clamp(slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
  detail::ShapeContact contacts[16];
  for (int s = 0; s < steps; ++s) {
    t.SetPosition(t.position() + motion / static_cast<float>(steps));
    // Leaving one collider may press the capsule into another, so contacts are sought again, up to
    // four times a step.
    for (int pass = 0; pass < 4; ++pass) {
      const int n = world->SolidContacts(ShapeNow(), *this, contacts, 16);
      if (n == 0) break;
      Vector3 push(0.0f);
      for (int i = 0; i < n; ++i) {
        // The normal points from the other collider towards this one.
        const Vector3 normal = contacts[i].normal;
        if (normal.y >= groundCos) {
          _flags |= CollidedBelow;
        } else if (normal.y <= -0.7f) {
          _flags |= CollidedAbove;
        } else {
          _flags |= CollidedSides;
        }
        push += normal * contacts[i].depth;
      }
      t.SetPosition(t.position() + push);
    }
  }
  const float dt = Time::deltaTime();
  // Measured from the distance really covered, so a move held by a wall reads slow. A frame of
  // zero length gives zero instead of a division by zero.
  _velocity = dt > 0.0f ? (t.position() - start) / dt : Vector3(0.0f);
  return _flags;
}

}  // namespace engine
