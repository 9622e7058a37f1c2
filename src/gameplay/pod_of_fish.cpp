/*
 * Awake marks each AIMovement that the child search returns as a pod fish and rebuilds the list of
 * references from it; fish added afterwards are not picked up here unless Awake runs again.
 */
#include "gameplay/pod_of_fish.h"

#include "gameplay/ai_movement.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"

namespace game {

void PodOfFish::Awake() {
  _aiMovements.clear();
  for (AIMovement* movement : gameObject().GetComponentsInChildren<AIMovement>()) {
    movement->isPodFish = true;
    _aiMovements.emplace_back(movement);
  }
}

void PodOfFish::VisitState(engine::FieldVisitor& v, PodOfFish& c) { v.Field("_aiMovements", c._aiMovements); }

namespace {
const engine::ComponentRegistration<PodOfFish> kRegisterPodOfFish("PodOfFish", nullptr, {}, &PodOfFish::VisitState);
}  // namespace

}  // namespace game
