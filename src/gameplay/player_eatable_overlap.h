#pragma once
// PlayerEatableOverlap: the shark's eat range as a sphere asked for every
// frame; prey coming into it is outlined, prey leaving it fades out.

#include <cstdint>
#include <vector>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Collider;
class FieldVisitor;
}  // namespace engine

namespace game {

class PlayerEatableOverlap : public engine::Behaviour {
 public:
  float eatableCheckRadius = 20.0f;     // world units around the shark
  float radiusIncreasePerLevel = 2.0f;  // world units added per size upgrade
  int32_t eatableLayerMask = 0;         // layers of prey colliders

  // The UpgradeDone handler: a size upgrade widens the range.
  void IncreaseRadiusBySizeIncrease(UpgradeType upgradeType);

  const std::vector<engine::Ref<engine::Collider>>& EatableColliders() const { return _eatableColliders; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, PlayerEatableOverlap& c);

  const char* TypeName() const override { return "PlayerEatableOverlap"; }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<engine::Ref<engine::Collider>> _eatableInRange;
  std::vector<engine::Ref<engine::Collider>> _eatableColliders;
};

}  // namespace game
