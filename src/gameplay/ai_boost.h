#pragma once
// AIBoost: an AI shark darts off for a moment when another shark comes close,
// at most once per interval. Sits on the shark or on a child with a trigger.

#include "platform/component.h"
#include "platform/physics/collider.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AIMovement;

class AIBoost : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, AIBoost& c);

  float boostInterval = 5.0f;  // seconds at least between two boosts

  float TimeLeftToApplyNextBoost() const { return _timeLeftToApplyNextBoost; }

  const char* TypeName() const override { return "AIBoost"; }
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  float _timeLeftToApplyNextBoost = 0.0f;
  engine::Ref<AIMovement> _aiMovement;
  bool _reportedMissing = false;
};

}  // namespace game
