/*
 * A countdown gates the trigger: a collider tagged Shark that enters while it is below zero
 * restarts it and boosts the AIMovement found in Awake. Entries during the countdown are dropped,
 * not queued.
 */
#include "gameplay/ai_boost.h"

#include "gameplay/ai_movement.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

void AIBoost::Awake() {
  _aiMovement = GetComponentInParent<AIMovement>(true);
  _timeLeftToApplyNextBoost = 0.0f;
}

void AIBoost::Update() { _timeLeftToApplyNextBoost -= engine::Time::deltaTime(); }

void AIBoost::OnTriggerEnter(engine::Collider& other) {
  // Strictly below zero: Awake sets 0, so an entry before the first Update is ignored.
  if (!other.CompareTag("Shark") || !(_timeLeftToApplyNextBoost < 0.0f)) return;
  AIMovement* movement = _aiMovement.get();
  // A sensor on the shark lies around the shark's own body: that is no other shark.
  if (movement && other.GetComponentInParent<AIMovement>() == movement) return;
  if (!movement) {
    if (!_reportedMissing) {
      _reportedMissing = true;
      engine::Debug::LogError("AIBoost: " + gameObject().name() + " has no AIMovement on it or above it to boost",
                              this);
    }
    return;
  }
  // Restarted only here, so the shark's own body does not use up the interval. At 5, an entry 3
  // seconds later finds 2 left and does nothing.
  _timeLeftToApplyNextBoost = boostInterval;
  movement->Boost();
}

void AIBoost::VisitState(engine::FieldVisitor& v, AIBoost& c) {
  v.Field("_timeLeftToApplyNextBoost", c._timeLeftToApplyNextBoost);
  v.Field("_aiMovement", c._aiMovement);
}

namespace {
const engine::ComponentRegistration<AIBoost> kRegisterAIBoost(
    "AIBoost", [](engine::FieldVisitor& v, AIBoost& c) { v.Field("boostInterval", c.boostInterval); }, {},
    &AIBoost::VisitState);
}  // namespace

}  // namespace game
