#pragma once
// PodOfFish: the parent of a school of fish. Every fish under it wanders
// around where it started instead of drifting off with each new point.

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class AIMovement;

class PodOfFish : public engine::Behaviour {
 public:
  // Its runtime state for live dumps (read-only; never loaded or copied).
  static void VisitState(engine::FieldVisitor& v, PodOfFish& c);

  const std::vector<engine::Ref<AIMovement>>& AIMovements() const { return _aiMovements; }

  const char* TypeName() const override { return "PodOfFish"; }
  void Awake() override;

 private:
  std::vector<engine::Ref<AIMovement>> _aiMovements;
};

}  // namespace game
