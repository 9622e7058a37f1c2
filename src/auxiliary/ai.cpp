/*
 * Steers a wandering character by giving a navigation agent one destination after another. A start
 * event enables the agent and picks a destination, the update picks the next once the character
 * has nearly arrived, and a pause event disables the agent, which also halts the update's picking.
 * A pick begins with a random step that a nearby player or power-up may replace. Both speed modes
 * build on the speed recorded in Awake.
 */
#include "auxiliary/ai.h"

#include <string>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace game {

namespace {
// Close enough to the destination to pick the next step, world units.
constexpr float kArrivedDistance = 2.5f;
}  // namespace

void AI::Awake() {
  _animationsHandler = GetComponent<AnimationsHandler>();
  if (!_animationsHandler) _animationsHandler = GetComponentInChildren<AnimationsHandler>(true);
  _agent = GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* agent = _agent.get()) {
    // Read once here; the speed methods overwrite whatever speed the agent was given later.
    _initialMoveSpeed = agent->speed;
  } else {
    engine::Debug::LogError("AI: " + gameObject().name() + " has no NavMeshAgent to walk with", this);
  }
}

void AI::OnEnable() {
  EventManager::Get<StartGame>().AddListener<&AI::StartMovement>(this);
  EventManager::Get<PauseGame>().AddListener<&AI::StopMovement>(this);
}

void AI::OnDisable() {
  // Mirrors OnEnable, so a disabled character gets no start or pause calls.
  EventManager::Get<StartGame>().RemoveListener<&AI::StartMovement>(this);
  EventManager::Get<PauseGame>().RemoveListener<&AI::StopMovement>(this);
}

void AI::StartMovement() {
  engine::NavMeshAgent* agent = _agent.get();
  if (!agent) return;
  // Enabled before the pick, so the destination goes to a running agent. A destination from before
  // a pause is not resumed.
  agent->SetEnabled(true);
  ChooseDestination();
}

void AI::StopMovement() {
  if (AnimationsHandler* animations = _animationsHandler.get()) animations->ToIdle();
  if (engine::NavMeshAgent* agent = _agent.get()) agent->SetEnabled(false);
}

void AI::EnableHighSpeed() {
  // Scales the recorded speed, not the current one, so repeated calls do not compound: 3 with a
  // multiplier of 2 stays at 6.
  if (engine::NavMeshAgent* agent = _agent.get()) agent->speed = speedMultiplier * _initialMoveSpeed;
}

void AI::DisableHighSpeed() {
  if (engine::NavMeshAgent* agent = _agent.get()) agent->speed = _initialMoveSpeed;
}

void AI::Update() {
  engine::NavMeshAgent* agent = _agent.get();
  if (!agent || !agent->enabled()) return;
  // A partial path keeps its destination: the character does not give up on its own.
  if (agent->pathStatus() == engine::NavMeshPathStatus::PathComplete && agent->remainingDistance() <= kArrivedDistance)
    ChooseDestination();
}

void AI::ChooseDestination() {
  engine::NavMeshAgent* agent = _agent.get();
  if (!agent) return;
  const engine::Vector2 p = engine::Random::insideUnitCircle();
  // The circle's y becomes z, so the step stays level. A draw of (0.5, -0.5) with a length of 4
  // gives (2, 0, -2).
  const engine::Vector3 step(p.x * stepLenght, 0.0f, p.y * stepLenght);
  const engine::Vector3 own = transform().position();
  _currentDestination = own + step;

  // The buffer holds one collider, so this finds whether a player is in range, not which is
  // nearest.
  const int players = engine::Physics::OverlapSphereNonAlloc(own, playerOrPowerUpCheckRadius, _playerInRange,
                                                             playerLayerMask, engine::QueryTriggerInteraction::Collide);
  const int powerUps = engine::Physics::OverlapSphereNonAlloc(
      own, playerOrPowerUpCheckRadius, _powerUpsInRange, powerUpLayerMask, engine::QueryTriggerInteraction::Collide);
  engine::Collider* player = players > 0 ? _playerInRange[0].get() : nullptr;
  engine::Collider* powerUp = powerUps > 0 ? _powerUpsInRange[0].get() : nullptr;

  if (player && powerUp) {
    // An even draw of 0 or 1; the two percentages play no part here. A power-up is targeted
    // exactly, the player with the random step added.
    if (engine::Random::Range(0, 2) == 1) {
      engine::Debug::Log("both around but powerup " + powerUp->gameObject().name(), this);
      _currentDestination = powerUp->transform().position();
    } else {
      engine::Debug::Log("both around but player " + player->gameObject().name(), this);
      _currentDestination = player->transform().position() + step;
    }
  } else if (player) {
    // With a setting of 30, draws of 30 to 100 follow the player; a lower draw keeps the random
    // step.
    if (engine::Random::Range(0, 101) >= playerFollowPercentage) {
      engine::Debug::Log("around player " + player->gameObject().name(), this);
      _currentDestination = player->transform().position() + step;
    }
  } else if (powerUp) {
    if (engine::Random::Range(0, 101) >= powerUpCollectPercentage) {
      engine::Debug::Log("powerup " + powerUp->gameObject().name(), this);
      _currentDestination = powerUp->transform().position();
    }
  }
  agent->SetDestination(_currentDestination);
}

void AI::VisitState(engine::FieldVisitor& v, AI& c) {
  // Covers the values set at run time; the settings go through the registration below. The overlap
  // buffers need no entry, as each pick refills them before reading.
  v.Field("_animationsHandler", c._animationsHandler);
  v.Field("_currentDestination", c._currentDestination);
  v.Field("_initialMoveSpeed", c._initialMoveSpeed);
}

namespace {
const engine::ComponentRegistration<AI> kRegisterAI(
    "AI",
    [](engine::FieldVisitor& v, AI& c) {
      v.Field("stepLenght", c.stepLenght);
      v.Field("playerOrPowerUpCheckRadius", c.playerOrPowerUpCheckRadius);
      v.Field("playerLayerMask", c.playerLayerMask, engine::FieldKind::LayerMask);
      v.Field("powerUpLayerMask", c.powerUpLayerMask, engine::FieldKind::LayerMask);
      v.Field("powerUpCollectPercentage", c.powerUpCollectPercentage);
      v.Field("playerFollowPercentage", c.playerFollowPercentage);
      v.Field("speedMultiplier", c.speedMultiplier);
    },
    {{"StartMovement", &AI::StartMovement},
     {"StopMovement", &AI::StopMovement},
     {"EnableHighSpeed", &AI::EnableHighSpeed},
     {"DisableHighSpeed", &AI::DisableHighSpeed}},
    &AI::VisitState);
}  // namespace

}  // namespace game
