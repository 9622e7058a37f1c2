#include "gameplay/ai_movement.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void AIMovement::Awake() { _agent = GetComponent<engine::NavMeshAgent>(); }

void AIMovement::IncreaseSpeed(float amount) {
  if (engine::NavMeshAgent* agent = _agent.get()) {
    agent->speed += amount;
    return;
  }
  if (_reportedMissingAgent) return;
  _reportedMissingAgent = true;
  engine::Debug::LogError("AIMovement: " + gameObject().name() + " has no NavMeshAgent to speed up", this);
}

namespace {
const engine::ComponentRegistration<AIMovement> kRegisterAIMovement("AIMovement");
}  // namespace

}  // namespace game
