#pragma once
// AIMovement: drives a computer-controlled shark or a fish over the walkable
// area. It wanders to random points near it (a pod fish near where its school
// started) or heads for the first prey in range that it is allowed to eat,
// re-decides on arrival or after a time limit, and stops and starts with the
// game. It only chases; the eating is its EatingController's, when that hunts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AnimationsHandler;
class EatingController;
class EvolutionController;
class GetEatenController;

class AIMovement : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, AIMovement& c);

  bool isPodFish = false;              // wander around where it was enabled, not where it is; set by PodOfFish
  float podRadius = 10.0f;             // world units; radius of the random wander, copied on creation
  float boostDuration = 1.0f;          // seconds a boost lasts
  float boostMultiplier = 1.5f;        // factor on the agent's speed, and the animator's playback speed, while boosted
  float movementMaxTime = 5.0f;        // seconds after which it re-decides even with the destination still ahead
  float movementAtATimeLength = 4.0f;  // world units; the wander radius in use, replaced by podRadius on creation
  float eatableCheckRadius = 20.0f;    // world units; radius of the sphere searched for prey
  int32_t eatableLayerMask = 0;        // layers searched for prey

  // Agent on, and a first destination; never in the first scene of the build.
  void StartMovement();
  // The idle animation, and the agent off.
  void StopMovement();
  void Boost();
  // Adds `amount` (world units per second) to the agent's speed, for good:
  // the base speed the boost rule works from rises with it.
  void IncreaseSpeed(float amount);
  // Picks a wander point or prey and sends the agent there.
  void SetNewDestination();

  const engine::Vector3& CurrentDestination() const { return _currentDestination; }
  // Game time of the last decision, seconds.
  float CurrentMovementStartedTime() const { return _currentMovementStartedTime; }
  // Colliders in range, oldest first.
  const std::vector<engine::Ref<engine::Collider>>& EatableColliders() const { return _eatableColliders; }
  float BoostDurationLeft() const { return _boostDurationLeft; }
  float InitialSpeed() const { return _initialSpeed; }
  const engine::Vector3& InitialPos() const { return _initialPos; }

  const char* TypeName() const override { return "AIMovement"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum Missing : uint32_t {
    kMissingAgent = 1u << 0,
    kMissingAnimations = 1u << 1,
    kMissingEating = 1u << 2,
    kMissingEvolution = 1u << 3,
    kBadRadius = 1u << 4,
  };
  // Logs `what` once per component for each kind of fault.
  void ReportMissing(Missing kind, const std::string& what);
  void SetAnimatorSpeed(float speed);
  // Brings _eatableInRange and _eatableColliders up to the sphere around the object.
  void SearchEatables();
  float OwnEatPoints();

  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<engine::NavMeshAgent> _agent;
  float _currentMovementStartedTime = 0.0f;
  std::vector<engine::Ref<engine::Collider>> _eatableInRange;
  engine::Vector3 _currentDestination{0.0f};
  engine::Ref<EatingController> _eatingController;
  engine::Ref<EvolutionController> _evolutionController;
  engine::Ref<GetEatenController> _getEatenController;
  std::vector<engine::Ref<engine::Collider>> _eatableColliders;
  std::vector<engine::Ref<GetEatenController>> _eatablePrey;  // the prey data of each, as first found
  float _boostDurationLeft = 0.0f;
  float _initialSpeed = 0.0f;
  engine::Vector3 _initialPos{0.0f};
  bool _subscribed = false;
  uint32_t _reported = 0;
};

}  // namespace game
