/*
 * Collects pushes and moves on a body between physics steps and spends them in Integrate.
 * Continuous forces and torques add up in accumulators, while impulses and velocity changes alter
 * the velocities at once. A move keeps a single target, so the last call before a step wins. The
 * _pending flag ties the two halves together: whatever leaves work for the step must raise it, or
 * Integrate's short path skips that work.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/transform.h"

namespace engine {

Rigidbody::~Rigidbody() {
  // A negative slot means the body is not registered, so there is nothing to take out.
  if (_slot >= 0)
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Remove(*this);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Add(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorld* world = PhysicsWorld::Current()) world->Remove(*this);
}

Vector3 Rigidbody::position() const { return transform().position(); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _force += force;
      _pending = true;
      break;
    case ForceMode::Acceleration:
      _acceleration += force;
      _pending = true;
      break;
    // No dt is involved: 10 newton-seconds on a 2 kg body add 5 to the velocity right here, so
    // _pending stays as it was.
    case ForceMode::Impulse: velocity += force * inverseMass(); break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _torque += torque;
      _pending = true;
      break;
    case ForceMode::Acceleration:
      _angularAcceleration += torque;
      _pending = true;
      break;
    case ForceMode::Impulse: angularVelocity += torque * inverseMass(); break;
    case ForceMode::VelocityChange: angularVelocity += torque; break;
  }
}

void Rigidbody::MovePosition(const Vector3& p) {
  _hasMovePosition = true;
  _pending = true;
  _movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  _hasMoveRotation = true;
  _pending = true;
  _moveRotation = glm::normalize(q);
}

void Rigidbody::Integrate(float dt, const Vector3& gravity, Transform& t) {
  // The common case, a body coasting on its velocity with nothing pending:
  // only the lines of this object that it needs.
  if (!_pending && !isKinematic && !useGravity && drag == 0.0f && constraints == 0 &&
      angularVelocity == Vector3(0.0f) && !t.parent()) {
    t.SetLocalPosition(t.localPosition() + velocity * dt);
    return;
  }
  _pending = false;
  // Moves apply to kinematic and dynamic bodies alike and ignore the freeze bits, which only zero
  // velocities further down.
  if (_hasMovePosition) t.SetPosition(_movePosition);
  if (_hasMoveRotation) t.SetRotation(_moveRotation);
  const bool moved = _hasMovePosition, turned = _hasMoveRotation;
  _hasMovePosition = _hasMoveRotation = false;
  if (isKinematic) {
    // Pushes stored before the body became kinematic are dropped, so they cannot fire once it
    // turns dynamic again.
    _force = _acceleration = _torque = _angularAcceleration = Vector3(0.0f);
    return;
  }

  Vector3 accel = _acceleration + _force * inverseMass();
  if (useGravity) accel += gravity;
  velocity += accel * dt;
  // The floor at 0 lets strong drag stop the body but not reverse it: drag 80 with dt 0.02 gives 1
  // - 1.6 = -0.6, taken as 0.
  velocity *= std::max(0.0f, 1.0f - drag * dt);
  angularVelocity += (_angularAcceleration + _torque * inverseMass()) * dt;
  angularVelocity *= std::max(0.0f, 1.0f - angularDrag * dt);
  const float spin = glm::length(angularVelocity);
  // Scales the length and keeps the axis: a spin of 14 with a limit of 7 is halved.
  if (spin > maxAngularVelocity && spin > 0.0f) angularVelocity *= std::max(maxAngularVelocity, 0.0f) / spin;
  _force = _acceleration = _torque = _angularAcceleration = Vector3(0.0f);

  for (int axis = 0; axis < 3; ++axis) {
    // Shifting the X bit gives 2, 4, 8 for X, Y, Z. This comes after forces and gravity so that
    // neither can leak into a frozen axis.
    if (constraints & (FreezePositionX << axis)) velocity[axis] = 0.0f;
    if (constraints & (FreezeRotationX << axis)) angularVelocity[axis] = 0.0f;
  }
  // A body moved by MovePosition this step does not also drift on its velocity.
  if (!moved && velocity != Vector3(0.0f)) {
    if (t.parent())
      t.SetPosition(t.position() + velocity * dt);
    else
      t.SetLocalPosition(t.localPosition() + velocity * dt);
  }
  // A spin worn away by drag can be non-zero with a length that underflows to
  // 0; its axis would be NaN, and it turns nothing anyway.
  const float spinRate = glm::length(angularVelocity);
  if (!turned && spinRate > 0.0f) {
    // The spin is about world axes, so the step multiplies from the left.
    const Quaternion step = glm::angleAxis(spinRate * dt, angularVelocity / spinRate);
    t.SetRotation(glm::normalize(step * t.rotation()));
  }
}

}  // namespace engine
