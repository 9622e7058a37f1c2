#pragma once
// GetEatenController: the prey's side of a meal. Says what an eater needs to
// take it and what it pays, and plays out being eaten: into the mouth, its own
// movement stopped, broken apart or left as a skeleton, and back to its pool.

#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"
#include "platform/ref.h"
#include "platform/transform.h"
#include "pooling/pool_hooks.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class MoveForward;
class ContinuousLooper;
class EatingController;
class EvolutionController;
class AnimationsHandler;
class ObjectToMultiplePieces;
class PoolObjectController;

class GetEatenController : public engine::Behaviour, public SpawnedFromPoolHook {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, GetEatenController& c);
  // Picks the prey's reaction to being eaten; scene data stores the values.
  enum class EatableType : int32_t {
    None = 0,
    Human = 1,
    Shark = 2,
    Boat = 3,
    SurfBoard = 4,
    Fish = 5,
  };

  bool isAI = false;                      // moves by a navigation agent (an AI shark or a fish)
  float pointsRequiredToEat = 0.0f;       // eat points an eater needs; a shark's mirrors its own points
  float eatingDurationMultiplier = 1.0f;  // factor on the eater's bite and dive durations
  engine::Vector3 inSharkMouthPos{0.0f};  // local position under the eater's mouth anchor
  engine::Vector3 inSharkMouthRot{0.0f};  // local Euler degrees under the mouth anchor
  EatableType eatableType = EatableType::None;
  bool tooBigToEatWithoutJumping = false;  // the eater must dive for it
  bool tooLittleForDiving = false;         // the eater never dives for it; wins over the above
  int32_t moneyAwarded = 0;                // money it pays; worked out on the first frame

  // Plays out the meal; `destructionDelay` is the eater's meal delay in
  // seconds. A null mouth leaves the prey where it is (logged).
  void GetEaten(engine::Transform* sharkMouthTransform, float destructionDelay);
  void TakePositionInSharksMouth(engine::Transform* sharkMouthTransform);
  // Every collider on this object and its active children.
  void DisableColliders();
  void EnableColliders();
  // Breaks apart after half of `delay` seconds.
  void BreakObjectWithDelay(float delay);
  // Back to the pool (or gone) after `delay` seconds.
  void DespawnObjectWithDelay(float delay);
  // A fish skeleton at this prey's bone after `delay` seconds.
  void EnableBoneWithDelay(float delay);
  // Stops a running route loop where it is.
  void StopLoop();

  bool IsBeingEaten() const { return _beingEaten; }
  // Set by the eater as the meal begins: no second eater takes it.
  void SetBeingEatenTrue() { _beingEaten = true; }
  void SetBeingEatenFalse() { _beingEaten = false; }
  // Out of its pool again: colliders on, no longer being eaten.
  void OnSpawnedFromPool() override {
    EnableColliders();
    SetBeingEatenFalse();
  }

  const char* TypeName() const override { return "GetEatenController"; }
  void Awake() override;
  void OnDisable() override;
  void Start() override;

 private:
  enum Missing : uint32_t {
    kMissingAgent = 1u << 0,
    kMissingBreakable = 1u << 1,
    kMissingPoolController = 1u << 2,
    kMissingBone = 1u << 3,
    kMissingMoveForward = 1u << 4,
    kMissingRigidbody = 1u << 5,
    kMissingAnimations = 1u << 6,
    kMissingMouth = 1u << 7,
    kMissingPoolManager = 1u << 8,
  };
  // Logs `what` once per component for each kind of missing reference.
  void ReportMissing(Missing kind, const std::string& what);
  void DisableAgent();
  void StopSwimming();
  // Runs `action` after `delay` seconds of game time, unless the prey has
  // left the scene (back in its pool) meanwhile.
  void AfterMealDelay(float delay, void (GetEatenController::*action)());
  void BreakNow();
  void DespawnNow();
  void SpawnBoneNow();

  bool _beingEaten = false;
  // Counts meals and returns to the pool; a delayed step of an older meal
  // finds it changed and does nothing to the reused object.
  uint32_t _mealGeneration = 0;
  uint32_t _reported = 0;
  engine::Ref<MoveForward> _moveForward;
  engine::Ref<ContinuousLooper> _continuousLooper;
  engine::Ref<EatingController> _eatingController;
  engine::Ref<EvolutionController> _evolutionController;
  engine::Ref<AnimationsHandler> _animationsHandler;
  engine::Ref<engine::NavMeshAgent> _navMeshAgent;
  engine::Ref<PoolObjectController> _poolObjectController;
  engine::Ref<ObjectToMultiplePieces> _objectToMultiplePieces;
  engine::Ref<engine::Rigidbody> _rigidbody;
};

}  // namespace game
