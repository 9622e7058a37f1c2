#pragma once
// StackUnlockReward: sits next to a pay area in the kit's scenes. It puts the
// area's price up when the scene starts and shows what the area unlocks once
// the area has been paid and leaves.

#include "auxiliary/pay_area.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class StackUnlockReward : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> unlockedObject;  // shown once the area is paid

  const char* TypeName() const override { return "StackUnlockReward"; }
  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Ref<PayArea> _area;
};

}  // namespace game
