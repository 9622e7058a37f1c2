/*
 * Prices a prey and plays out its end once an eater calls GetEaten. That call does the immediate
 * work for the prey's type, such as moving it into the mouth and stopping its movement, and queues
 * the later steps: breaking, leaving a skeleton, despawning. Queued steps go through
 * AfterMealDelay, which drops them if the object has been disabled since, because a pooled object
 * may by then be living another life. OnSpawnedFromPool readies it for the next meal. Missing
 * components are logged once and their step is skipped.
 */
#include "gameplay/get_eaten_controller.h"

#include <cmath>
#include <string>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "gameplay/animations_handler.h"
#include "gameplay/continuous_looper.h"
#include "gameplay/eating_controller.h"
#include "gameplay/evolution_controller.h"
#include "gameplay/move_forward.h"
#include "gameplay/object_to_multiple_pieces.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/serialization/registry.h"
#include "platform/tween/tweens.h"
#include "pooling/pool_manager.h"
#include "pooling/pool_object_controller.h"

namespace game {

namespace {
// Seconds of real time from the player's shark being eaten to the failure ending.
constexpr float kPlayerEatenFailureDelay = 2.0f;
// Seconds the prey takes to settle into the mouth.
constexpr float kIntoMouthDuration = 0.1f;
// Seconds a broken prey stays in the water before it goes back to its pool.
constexpr float kRemainsLinger = 3.0f;
}  // namespace

// A prey need not have all of these. A lookup that finds nothing matters only when a step of the
// meal asks for that component.
void GetEatenController::Awake() {
  _moveForward = GetComponent<MoveForward>();
  _continuousLooper = GetComponent<ContinuousLooper>();
  _eatingController = GetComponent<EatingController>();
  _evolutionController = GetComponent<EvolutionController>();
  _animationsHandler = GetComponent<AnimationsHandler>();
  _navMeshAgent = GetComponent<engine::NavMeshAgent>();
  _poolObjectController = GetComponent<PoolObjectController>();
  _objectToMultiplePieces = GetComponent<ObjectToMultiplePieces>();
  _rigidbody = GetComponent<engine::Rigidbody>();
}

void GetEatenController::OnDisable() {
  // Leaving the scene (into the pool) ends what the last meal still had to do.
  ++_mealGeneration;
}

// The price is worked out once from the points held at this moment. Later changes to
// pointsRequiredToEat, as when a shark gains points, do not alter moneyAwarded.
void GetEatenController::Start() {
  GameDataManager* data = GameDataManager::Instance.get();
  if (!data) {
    engine::Debug::LogError("GetEatenController: no GameDataManager to price " + gameObject().name() + "; it pays 0",
                            this);
    moneyAwarded = 0;
    return;
  }
  const std::vector<int32_t>& table = data->MoneyGainOfEatableLevel();
  // Required points truncate towards zero, so -0.5 still reads entry 0.
  const float points = pointsRequiredToEat;
  // The range is tested while the value is still a float, since converting NaN or an out-of-range
  // float to an integer is undefined. A table of 5 entries accepts 4.9, which reads entry 4, and
  // rejects 5.0.
  const bool inTable = std::isfinite(points) && points > -1.0f && std::trunc(points) < static_cast<float>(table.size());
  if (!inTable) {
    engine::Debug::LogError("GetEatenController: no money entry for required points " + std::to_string(points) +
                                " of " + gameObject().name() + " (the table has " + std::to_string(table.size()) +
                                " entries); it pays 0",
                            this);
    moneyAwarded = 0;
    return;
  }
  moneyAwarded = table[static_cast<size_t>(std::trunc(points))];
}

void GetEatenController::ReportMissing(Missing kind, const std::string& what) {
  // Each kind is one bit, so reporting one missing part does not silence the others.
  if (_reported & kind) return;
  _reported |= kind;
  engine::Debug::LogError("GetEatenController: " + gameObject().name() + " has no " + what, this);
}

// The being-eaten flag is not set here but by the eater. With a delay of 2 seconds, a human breaks
// apart after 1 second and despawns after 5, while a shark or fish leaves its skeleton and
// despawns after 2.
void GetEatenController::GetEaten(engine::Transform* sharkMouthTransform, float destructionDelay) {
  const float d = destructionDelay;
  switch (eatableType) {
    case EatableType::None: return;
    case EatableType::Human:
      TakePositionInSharksMouth(sharkMouthTransform);
      if (AnimationsHandler* animations = _animationsHandler.get()) {
        animations->ToHumanSwim();
      } else {
        ReportMissing(kMissingAnimations, "AnimationsHandler; it keeps its pose in the mouth");
      }
      DisableAgent();
      DisableColliders();
      BreakObjectWithDelay(d);
      DespawnObjectWithDelay(d + kRemainsLinger);
      return;
    case EatableType::Shark:
    case EatableType::Fish:
      TakePositionInSharksMouth(sharkMouthTransform);
      DisableColliders();
      // Queued ahead of the despawn, which has the same delay. If the despawn ran first and
      // disabled the prey, the generation would change and the skeleton would be dropped.
      EnableBoneWithDelay(d);
      DespawnObjectWithDelay(d);
      // Prey driven by an agent is finished here. What follows is for a shark or fish that is not
      // AI, and only such a shark fails the level.
      if (isAI) {
        DisableAgent();
        return;
      }
      StopSwimming();
      if (eatableType == EatableType::Shark) {
        // Not tied to this prey: it is back in its pool or destroyed long
        // before the two seconds are up. It needs the game manager alone,
        // ends with it, and runs on real time so a paused game still fails.
        if (GameManager* manager = GameManager::Instance.get()) {
          engine::Tweens::DelayedCall(
              kPlayerEatenFailureDelay,
              [] {
                // Looked up again when the call fires, so the lambda captures nothing from this
                // object.
                if (GameManager* current = GameManager::Instance.get()) current->LevelFailed();
              },
              /*ignoreTimeScale=*/true)
              .SetTarget(*manager);
        } else {
          engine::Debug::LogError(
              "GetEatenController: no GameManager to fail the level when " + gameObject().name() + " is eaten", this);
        }
      }
      return;
    case EatableType::Boat:
      StopLoop();
      // A boat is not carried in the mouth. Its delay is halved here and again in
      // BreakObjectWithDelay, so with a delay of 2 seconds it breaks after 0.5.
      BreakObjectWithDelay(d * 0.5f);
      DespawnObjectWithDelay(d + kRemainsLinger);
      return;
    case EatableType::SurfBoard:
      TakePositionInSharksMouth(sharkMouthTransform);
      StopLoop();
      BreakObjectWithDelay(d);
      DespawnObjectWithDelay(d + kRemainsLinger);
      return;
  }
  // Each listed type returns inside the switch, so only a number outside the enum gets this far,
  // for example one stored in scene data.
  engine::Debug::LogError("GetEatenController: " + gameObject().name() + " has no such eatable type as " +
                              std::to_string(static_cast<int32_t>(eatableType)) + "; it does nothing",
                          this);
}

void GetEatenController::TakePositionInSharksMouth(engine::Transform* sharkMouthTransform) {
  if (!sharkMouthTransform) {
    ReportMissing(kMissingMouth, "mouth to be carried in; it stays where it is");
    return;
  }
  engine::Transform& t = transform();
  // The parent is set before the tweens start, because their targets are local to the mouth. The
  // prey then follows the eater while it settles.
  t.SetParent(sharkMouthTransform, true);
  engine::Tweens::LocalMove(t, inSharkMouthPos, kIntoMouthDuration);
  engine::Tweens::LocalRotate(t, inSharkMouthRot, kIntoMouthDuration);
}

void GetEatenController::DisableColliders() {
  for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>()) c->SetEnabled(false);
}

void GetEatenController::EnableColliders() {
  for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>()) c->SetEnabled(true);
}

void GetEatenController::AfterMealDelay(float delay, void (GetEatenController::*action)()) {
  // The generation is copied now and compared when the delay ends. A step queued at generation 4
  // does nothing once OnDisable has raised the count to 5.
  const uint32_t meal = _mealGeneration;
  engine::Tweens::DelayedCall(delay, [this, meal, action] {
    if (meal == _mealGeneration) (this->*action)();
  }).SetTarget(*this);
}

void GetEatenController::BreakObjectWithDelay(float delay) {
  // Callers pass the full meal delay, and the halving happens here, so they should not halve it
  // merely to reach the midpoint.
  AfterMealDelay(delay * 0.5f, &GetEatenController::BreakNow);
}

void GetEatenController::DespawnObjectWithDelay(float delay) { AfterMealDelay(delay, &GetEatenController::DespawnNow); }

void GetEatenController::EnableBoneWithDelay(float delay) { AfterMealDelay(delay, &GetEatenController::SpawnBoneNow); }

void GetEatenController::BreakNow() {
  if (ObjectToMultiplePieces* pieces = _objectToMultiplePieces.get()) {
    pieces->ToMultiplePieces();
  } else {
    ReportMissing(kMissingBreakable, "ObjectToMultiplePieces; it does not break apart");
  }
}

void GetEatenController::DespawnNow() {
  if (PoolObjectController* pooled = _poolObjectController.get()) {
    pooled->ResetAndDespawn();
  } else {
    ReportMissing(kMissingPoolController, "PoolObjectController; it stays in the scene after being eaten");
  }
}

void GetEatenController::SpawnBoneNow() {
  EatingController* eating = _eatingController.get();
  // The bone belongs to the prey's own EatingController, not the eater's. A prey without that
  // component leaves no skeleton.
  engine::Transform* bone = eating ? eating->bone.get() : nullptr;
  if (!bone) {
    ReportMissing(kMissingBone, "bone on its EatingController; it leaves no skeleton");
    return;
  }
  PoolManager* pools = PoolManager::Instance.get();
  if (!pools) {
    ReportMissing(kMissingPoolManager, "PoolManager to take its skeleton from");
    return;
  }
  // The bone's position and rotation are read at this moment, so the skeleton appears where the
  // eater has carried the prey, not where it was caught.
  pools->Spawn(Pools::Types::FishBone, bone->position(), bone->rotation(), nullptr);
}

void GetEatenController::StopLoop() {
  ContinuousLooper* looper = _continuousLooper.get();
  // A missing looper is not reported, as a prey without a route has nothing to stop. The tween is
  // checked first so that StopLoop reaches only a running loop.
  if (looper && looper->LoopTween().IsActive()) looper->StopLoop();
}

void GetEatenController::DisableAgent() {
  if (engine::NavMeshAgent* agent = _navMeshAgent.get()) {
    agent->SetEnabled(false);
  } else {
    ReportMissing(kMissingAgent, "NavMeshAgent to stop");
  }
}

void GetEatenController::StopSwimming() {
  if (MoveForward* move = _moveForward.get()) {
    move->SetEnabled(false);
  } else {
    ReportMissing(kMissingMoveForward, "MoveForward to stop");
  }
  if (engine::Rigidbody* body = _rigidbody.get()) {
    // Switching off MoveForward ends its driving, but a dynamic body would keep its velocity and
    // still answer to forces. Making it kinematic lets the mouth's transform carry it.
    body->isKinematic = true;
  } else {
    ReportMissing(kMissingRigidbody, "Rigidbody to hold still");
  }
}

void GetEatenController::VisitState(engine::FieldVisitor& v, GetEatenController& c) {
  v.Field("_beingEaten", c._beingEaten);
}

namespace {
// The numbers must match the enum in the header. Scene data stores them, so renumbering would turn
// saved prey into another type.
const engine::EnumRegistration<GetEatenController::EatableType> kRegisterEatableType(
    "GetEatenController.EatableType",
    {{"None", 0}, {"Human", 1}, {"Shark", 2}, {"Boat", 3}, {"SurfBoard", 4}, {"Fish", 5}});
// The moneyAwarded field is loaded like the others, but Start overwrites it. The being-eaten flag
// is kept out of the fields and appears only in VisitState. The methods listed after the fields
// are registered by name, so renaming a string breaks whatever refers to it.
const engine::ComponentRegistration<GetEatenController> kRegisterGetEatenController(
    "GetEatenController",
    [](engine::FieldVisitor& v, GetEatenController& c) {
      v.Field("isAI", c.isAI);
      v.Field("pointsRequiredToEat", c.pointsRequiredToEat);
      v.Field("eatingDurationMultiplier", c.eatingDurationMultiplier);
      v.Field("inSharkMouthPos", c.inSharkMouthPos);
      v.Field("inSharkMouthRot", c.inSharkMouthRot);
      v.Field("eatableType", c.eatableType);
      v.Field("tooBigToEatWithoutJumping", c.tooBigToEatWithoutJumping);
      v.Field("tooLittleForDiving", c.tooLittleForDiving);
      v.Field("moneyAwarded", c.moneyAwarded);
    },
    {{"DisableColliders", &GetEatenController::DisableColliders},
     {"EnableColliders", &GetEatenController::EnableColliders},
     {"StopLoop", &GetEatenController::StopLoop},
     {"SetBeingEatenFalse", &GetEatenController::SetBeingEatenFalse}},
    &GetEatenController::VisitState);
}  // namespace

}  // namespace game
