#pragma once
// NavMeshAgent: walks its object over the NavMesh to a destination, every
// frame after Update, speeding up and braking with `acceleration` and turning
// towards where it goes at `angularSpeed`. Agents do not avoid each other.

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent : public Behaviour {
 public:
  NavMeshAgent() = default;
  ~NavMeshAgent() override;
  const char* TypeName() const override { return "NavMeshAgent"; }

  float speed = 3.5f;              // top speed, world units per second
  float angularSpeed = 120.0f;     // turn rate, degrees per second
  float acceleration = 8.0f;       // world units per second squared, speeding up and braking
  float stoppingDistance = 0.0f;   // world units short of the destination where it stops
  bool autoBraking = true;         // slows down so as to stop at the end rather than overshoot
  float radius = 0.5f;             // world units; how far off the walkable area it may start
  float baseOffset = 0.0f;         // height of the object above the walkable surface, world units
  bool updatePosition = true;      // the agent moves its transform
  bool updateRotation = true;      // the agent turns its transform
  bool isStopped = false;          // holds the agent where it is; the path is kept

  // Plans a path to `target`; false (logged) on a disabled agent or one not
  // on the walkable area. An unreachable target gives a partial path.
  bool SetDestination(const Vector3& target);
  // What the last SetDestination asked for.
  Vector3 destination() const { return _destination; }
  NavMeshPathStatus pathStatus() const { return _status; }
  // Along the path to its end, world units; 0 without a path.
  float remainingDistance() const { return _remaining; }
  bool hasPath() const { return _hasPath; }
  // Paths are planned at once, so none is ever pending.
  bool pathPending() const { return false; }
  // World units per second, as it moved in the last frame.
  Vector3 velocity() const { return _velocity; }
  // The next corner it heads for.
  Vector3 steeringTarget() const;
  const std::vector<Vector3>& pathCorners() const { return _corners; }
  // Puts the agent at `position` (onto the walkable area) and drops its path.
  bool Warp(const Vector3& position);
  void ResetPath();
  bool isOnNavMesh() const;

  void OnEnable() override;
  void OnDisable() override;

  // --- navigation internals --------------------------------------------
  void Tick(float dt);

 private:
  friend class NavigationWorld;
  int32_t _slot = -1;
  Vector3 _destination{0.0f};
  NavMeshPathStatus _status = NavMeshPathStatus::PathComplete;
  std::vector<Vector3> _corners;
  size_t _next = 0;  // index of the corner it heads for
  bool _hasPath = false;
  float _remaining = 0.0f;
  float _speedNow = 0.0f;
  Vector3 _velocity{0.0f};
};

}  // namespace engine
