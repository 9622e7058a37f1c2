#pragma once
// NavMeshAgent: walks its object over the NavMesh to a destination, every
// frame after Update, speeding up and braking with `acceleration` and turning
// towards where it goes at `angularSpeed`. Agents do not avoid each other.
//
// Order does not matter: a scene file may list an agent before the regions
// it walks on, and a game component may ask it for a destination as it is
// enabled, before those regions are. An enabled agent asked for a
// destination while no walkable area lies within its radius keeps the
// destination and waits: at every navigation step (each frame after Update,
// before agents move) a waiting agent that now stands on the area gets its
// path to the kept destination and moves off in that same step. So an agent
// loaded with its regions, in any order, moves from the first frame. One that
// still stands off the area at its first step is reported once (until it has
// stood on the area again, however often it is given a new destination
// meanwhile) and keeps waiting until it stands on the area, is given another
// destination, is warped or reset, or is disabled.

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

  float speed = 3.5f;             // top speed, world units per second
  float angularSpeed = 120.0f;    // turn rate, degrees per second
  float acceleration = 8.0f;      // world units per second squared, speeding up and braking
  float stoppingDistance = 0.0f;  // world units short of the destination where it stops
  bool autoBraking = true;        // slows down so as to stop at the end rather than overshoot
  float radius = 0.5f;            // world units; how far off the walkable area it may start
  float baseOffset = 0.0f;        // height of the object above the walkable surface, world units
  bool updatePosition = true;     // the agent moves its transform
  bool updateRotation = true;     // the agent turns its transform
  bool isStopped = false;         // holds the agent where it is; the path is kept

  // Plans a path to `target`; false (logged) on a disabled agent. An agent not
  // on the walkable area gets no path now (false) and waits with `target`,
  // as above. An unreachable target gives a partial path.
  bool SetDestination(const Vector3& target);
  // Whether it holds a destination that waits for walkable area under it.
  bool waitingForNavMesh() const { return _waiting; }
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
  // Plans the waiting destination if the agent now stands on the area.
  void TryPlace();
  void Tick(float dt);

 private:
  friend class NavigationWorld;
  // Plans from where it stands; false when it is not on the walkable area.
  bool PlanTo(const Vector3& target);
  int32_t _slot = -1;
  Vector3 _destination{0.0f};
  NavMeshPathStatus _status = NavMeshPathStatus::PathComplete;
  std::vector<Vector3> _corners;
  size_t _next = 0;  // index of the corner it heads for
  bool _hasPath = false;
  float _remaining = 0.0f;
  float _speedNow = 0.0f;
  Vector3 _velocity{0.0f};
  bool _waiting = false;          // holds a destination until it stands on the area
  bool _reportedWaiting = false;  // this stay off the area has been logged
};

}  // namespace engine
