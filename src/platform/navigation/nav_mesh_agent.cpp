/*
 * Moves an agent along a planned list of corners. SetDestination plans through PlanTo, which
 * copies the corners from the NavigationWorld; when no walkable area is under the agent, the
 * target is kept and the world calls TryPlace before Tick until a plan succeeds. Tick then walks
 * from the transform's current position, with _next as the corner ahead. Enabling and disabling
 * put the agent on the world's list and take it off, and disabling also drops the path.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/navigation/navigation_world.h"
#include "platform/transform.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
  // Normally OnDisable has taken it out already.
  if (_slot >= 0)
    if (NavigationWorld* w = NavigationWorld::Current()) w->Remove(*this);
}

void NavMeshAgent::OnEnable() {
  if (NavigationWorld* w = NavigationWorld::Current()) w->Add(*this);
}

void NavMeshAgent::OnDisable() {
  if (NavigationWorld* w = NavigationWorld::Current()) w->Remove(*this);
  // This also drops a waiting destination and the current speed, so a re-enabled agent stands
  // still until it is asked again.
  ResetPath();
}

bool NavMeshAgent::isOnNavMesh() const {
  NavigationWorld* w = NavigationWorld::Current();
  NavMeshHit hit;
  const Vector3 p = transform().position();
  // Sample measures the full distance, height included, whereas the start check behind PlanTo is
  // flat, so an agent far above the area can plan and still answer false here.
  return w && isActiveAndEnabled() && w->Sample({p.x, p.y - baseOffset, p.z}, std::max(radius, 0.0f) + 1e-3f, hit);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  NavigationWorld* w = NavigationWorld::Current();
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    Debug::LogWarning("NavMeshAgent.SetDestination ignored the destination " + math::ToString(target), &gameObject());
    return false;
  }
  if (!w || !isActiveAndEnabled()) {
    Debug::LogError("SetDestination can only be called on an active agent that has been placed on a NavMesh.",
                    &gameObject());
    return false;
  }
  _destination = target;
  // A failed plan also discards the previous path, so the agent stands still while it waits.
  _waiting = !PlanTo(target);
  // Reported once per stay off the area, however often it is asked meanwhile.
  if (!_waiting) _reportedWaiting = false;
  return !_waiting;
}

bool NavMeshAgent::PlanTo(const Vector3& target) {
  NavigationWorld* w = NavigationWorld::Current();
  const Vector3 p = transform().position();
  // The start may be up to the agent's radius off the walkable area, on the
  // water plane; its height does not matter.
  if (!w || !w->Plan({p.x, p.y - baseOffset, p.z}, target, std::max(radius, 0.0f) + 1e-3f, w->AgentPathBuffer())) {
    _corners.clear();
    _hasPath = false;
    _status = NavMeshPathStatus::PathInvalid;
    _remaining = 0.0f;
    return false;
  }
  // A copy into its own list, which keeps its capacity from plan to plan.
  const NavMeshPath& path = w->AgentPathBuffer();
  // Paths over open water have a few corners: room for them at once.
  if (_corners.capacity() < path.corners.size()) _corners.reserve(std::max<size_t>(path.corners.size() * 2, 8));
  _corners.assign(path.corners.begin(), path.corners.end());
  _status = path.status;
  // Corner 0 is the start, and a successful Plan returns at least two corners, so index 1 exists.
  _next = 1;
  _hasPath = true;
  _remaining = 0.0f;
  for (size_t i = 1; i < _corners.size(); ++i) _remaining += glm::distance(_corners[i - 1], _corners[i]);
  return true;
}

void NavMeshAgent::TryPlace() {
  if (!_waiting) return;
  if (PlanTo(_destination)) {
    _waiting = false;
    _reportedWaiting = false;
    return;
  }
  if (_reportedWaiting) return;
  _reportedWaiting = true;
  Debug::LogWarning("NavMeshAgent: " + gameObject().name() + " at " + math::ToString(transform().position()) +
                        " is not on the NavMesh; its destination waits until it is",
                    &gameObject());
}

Vector3 NavMeshAgent::steeringTarget() const {
  if (!_hasPath || _corners.empty()) return transform().position();
  return _corners[std::min(_next, _corners.size() - 1)];
}

bool NavMeshAgent::Warp(const Vector3& position) {
  NavigationWorld* w = NavigationWorld::Current();
  NavMeshHit hit;
  if (!w || !w->Sample(position, std::max(radius, 0.0f) + 1e-3f, hit)) {
    Debug::LogWarning("NavMeshAgent.Warp: " + math::ToString(position) + " is not on the NavMesh", &gameObject());
    return false;
  }
  transform().SetPosition(hit.position + Vector3(0.0f, baseOffset, 0.0f));
  ResetPath();
  return true;
}

void NavMeshAgent::ResetPath() {
  _waiting = false;
  _corners.clear();
  _hasPath = false;
  _remaining = 0.0f;
  _speedNow = 0.0f;
  _velocity = Vector3(0.0f);
  _status = NavMeshPathStatus::PathComplete;
}

void NavMeshAgent::Tick(float dt) {
  _velocity = Vector3(0.0f);
  if (!_hasPath || dt <= 0.0f) return;
  if (isStopped) {
    _speedNow = 0.0f;
    return;
  }
  Transform& t = transform();
  const Vector3 lift(0.0f, baseOffset, 0.0f);
  // Where it is on the path: the transform may have been moved by others;
  // the path is walked from where the agent now stands.
  Vector3 at = t.position() - lift;
  float remaining = 0.0f;
  for (size_t i = _next; i < _corners.size(); ++i)
    remaining += glm::distance(i == _next ? at : _corners[i - 1], _corners[i]);
  const float goal = std::max(stoppingDistance, 0.0f);
  if (remaining <= goal + 1e-4f) {
    _remaining = remaining;
    _speedNow = 0.0f;
    return;
  }

  float target = std::max(speed, 0.0f);
  // Braking at a constant rate a from speed v takes v * v / (2a), so this caps the speed at what
  // can still stop in time: with acceleration 8 and 0.25 units left, sqrt(4) = 2.
  if (autoBraking && acceleration > 0.0f)
    target = std::min(target, std::sqrt(2.0f * acceleration * (remaining - goal)));
  _speedNow = math::MoveTowards(_speedNow, target, std::max(acceleration, 0.0f) * dt);
  float step = std::min(_speedNow * dt, remaining - goal);
  const Vector3 before = at;
  Vector3 heading(0.0f);
  // One step may pass several corners: 0.5 units with a corner 0.2 ahead leaves 0.3 for the next
  // leg. heading keeps the last leg long enough to have a direction.
  while (step > 0.0f && _next < _corners.size()) {
    const Vector3 to = _corners[_next] - at;
    const float len = glm::length(to);
    if (len > 1e-6f) heading = to / len;
    if (len <= step) {
      at = _corners[_next];
      step -= len;
      ++_next;
    } else {
      at += to * (step / len);
      step = 0.0f;
    }
  }
  // Staying on the last corner keeps the distance measured to it if the agent is pushed away after
  // arriving.
  if (_next >= _corners.size()) _next = _corners.size() - 1;
  _remaining = 0.0f;
  for (size_t i = _next; i < _corners.size(); ++i)
    _remaining += glm::distance(i == _next ? at : _corners[i - 1], _corners[i]);
  // Measured in a straight line from start to end, so it can be below _speedNow when the step
  // rounded a corner.
  _velocity = (at - before) / dt;
  if (updatePosition) t.SetPosition(at + lift);
  // Height is dropped so that a rise along the path does not pitch the object; a near-zero heading
  // is skipped because LookRotation would answer it with the identity.
  const Vector3 flat(heading.x, 0.0f, heading.z);
  if (updateRotation && glm::dot(flat, flat) > 1e-8f)
    t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(flat), std::max(angularSpeed, 0.0f) * dt));
}

}  // namespace engine
