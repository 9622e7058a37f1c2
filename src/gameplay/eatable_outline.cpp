/*
 * Finds the EatableChecker on a collider's own object for a detector; without one it logs both
 * objects' names and returns null, which the caller must check for.
 */
#include "gameplay/eatable_outline.h"

#include "gameplay/eatable_checker.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"

namespace game {

EatableChecker* OutlineOf(engine::Collider& collider, const engine::Component& detector) {
  EatableChecker* checker = collider.GetComponent<EatableChecker>();
  if (!checker) {
    engine::Debug::LogError(
        "No EatableChecker on " + collider.gameObject().name() + " found by " + detector.gameObject().name(),
        &detector);
  }
  return checker;
}

}  // namespace game
