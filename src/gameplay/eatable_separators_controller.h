#pragma once
// EatableSeparatorsController: opens the level's barriers one by one, one per
// size upgrade, in the order they stand in the hierarchy.

#include <cstdint>
#include <vector>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class Separator;

class EatableSeparatorsController : public engine::Behaviour {
 public:
  // The UpgradeDone handler: a size upgrade removes the next barrier.
  void DisableNextSeparator(UpgradeType upgradeType);

  const std::vector<engine::Ref<Separator>>& Separators() const { return separators; }
  int32_t NextSeparatorToDisableIndex() const { return _nextSeparatorToDisableIndex; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, EatableSeparatorsController& c);

  const char* TypeName() const override { return "EatableSeparatorsController"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<engine::Ref<Separator>> separators;
  int32_t _nextSeparatorToDisableIndex = 0;
};

}  // namespace game
