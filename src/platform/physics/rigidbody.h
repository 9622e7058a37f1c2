#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) move
// under physics. A kinematic body is moved only by MovePosition / MoveRotation
// or its transform; a dynamic one by its velocity, gravity and forces, and is
// pushed out of solid colliders it runs into.

#include <algorithm>
#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/transform.h"

namespace engine {

enum class ForceMode {
  Force = 0,           // newtons, spread over one physics step, divided by mass
  Impulse = 1,         // newton-seconds, at once, divided by mass
  VelocityChange = 2,  // world units per second, at once
  Acceleration = 5,    // world units per second squared, over one physics step
};

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
  RigidbodyConstraintsNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;
  const char* TypeName() const override { return "Rigidbody"; }

  // What every physics step reads comes first, together.
  Vector3 velocity{0.0f};                      // world units per second
  Vector3 angularVelocity{0.0f};               // radians per second about the world axes
  float drag = 0.0f;                           // linear damping, per second
  int constraints = RigidbodyConstraintsNone;  // RigidbodyConstraints bits: frozen axes of motion
  bool useGravity = true;                      // Physics::gravity pulls the body
  bool isKinematic = false;                    // moved by MovePosition / MoveRotation only, pushed by nothing
 private:
  bool _pending = false;  // a force, torque or move waits for the next step
  int32_t _slot = -1;     // index in the world while registered

 public:
  float mass = 1.0f;                // kilograms; at least 1e-7
  float angularDrag = 0.05f;        // angular damping, per second
  float maxAngularVelocity = 7.0f;  // radians per second; faster spins are cut to it

  Vector3 position() const;
  Quaternion rotation() const;
  // A push for the next physics step; ignored on a kinematic body.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // A turn push for the next physics step (unit inertia); ignored on a kinematic body.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Puts the body at `position` (world) in the next physics step.
  void MovePosition(const Vector3& position);
  // Turns the body to `rotation` (world) in the next physics step.
  void MoveRotation(const Quaternion& rotation);

  void OnEnable() override;
  void OnDisable() override;

  // --- physics internals -----------------------------------------------
  // One step of motion: forces, gravity, damping, pending moves; `t` is the
  // body's own transform.
  void Integrate(float dt, const Vector3& gravity, Transform& t);
  float inverseMass() const { return isKinematic ? 0.0f : 1.0f / std::max(mass, 1e-7f); }

 private:
  friend class PhysicsWorld;
  Vector3 _force{0.0f};         // newtons for the next step
  Vector3 _acceleration{0.0f};  // world units per second squared for the next step
  Vector3 _torque{0.0f};
  Vector3 _angularAcceleration{0.0f};
  bool _hasMovePosition = false;
  bool _hasMoveRotation = false;
  Vector3 _movePosition{0.0f};
  Quaternion _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
