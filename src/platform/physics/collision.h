#pragma once
// Collision: what a behaviour hears in OnCollisionEnter when two solid
// colliders first touch. Seen from the receiver: the other collider, its body,
// and where they met. Valid only during the callback.

#include "platform/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point{0.0f};   // world position of the contact
  Vector3 normal{0.0f};  // unit, pointing from the other collider towards the receiver
  float separation = 0;  // negative: how deep the two were inside each other, world units
};

class Collision {
 public:
  Collision(Collider& other, Rigidbody* otherBody, const ContactPoint& contact, const Vector3& relativeVelocity)
      : _collider(&other), _rigidbody(otherBody), _contact(contact), relativeVelocity(relativeVelocity) {}

  // The other collider.
  Collider& collider() const { return *_collider; }
  // The other collider's body, or null for a static collider.
  Rigidbody* rigidbody() const { return _rigidbody; }
  GameObject& gameObject() const;
  Transform& transform() const;
  int contactCount() const { return 1; }
  // The contact at `index`; there is one per touch, and any index gives it.
  const ContactPoint& GetContact(int /*index*/) const { return _contact; }

 private:
  Collider* _collider;
  Rigidbody* _rigidbody;
  ContactPoint _contact;

 public:
  Vector3 relativeVelocity;  // the other body's velocity minus the receiver's, world units per second
};

}  // namespace engine
