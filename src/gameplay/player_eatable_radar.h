#pragma once
// PlayerEatableRadar: the shark's eat range as a trigger volume under a
// holder that grows with each size upgrade; prey entering it is outlined,
// prey leaving it fades out.

#include <cstdint>
#include <vector>

#include "core/upgrade_type.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/transform.h"
#include "platform/tween/tween.h"

namespace engine {
class Collider;
class FieldVisitor;
}  // namespace engine

namespace game {

class PlayerEatableRadar : public engine::Behaviour {
 public:
  engine::Vector3 sizeIncreaseVector{0.25f, 0.0f, 0.25f};  // holder growth per unit of size gain
  std::vector<int32_t> radarLayers;                        // layer numbers of prey colliders

  // The UpgradeDone handler: a size upgrade grows the holder.
  void IncreaseSizeBySizeIncrease(UpgradeType upgradeType);

  const engine::Tween& ScaleTween() const { return _scaleTween; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, PlayerEatableRadar& c);

  const char* TypeName() const override { return "PlayerEatableRadar"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  bool OnRadarLayer(const engine::Collider& other) const;

  engine::Tween _scaleTween;
  engine::Ref<engine::Transform> _parentTransform;
};

}  // namespace game
