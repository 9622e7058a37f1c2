/*
 * Links a pay area to a reward object: the area is found in Awake, given its price in Start, and
 * checked in OnDisable, where a remaining amount of 0 shows the reward.
 */
#include "auxiliary/stack_unlock_reward.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace game {

void StackUnlockReward::Awake() {
  _area = GetComponent<PayArea>();
  if (!_area) engine::Debug::LogError("StackUnlockReward: " + gameObject().name() + " has no pay area", this);
}

void StackUnlockReward::Start() {
  if (PayArea* area = _area.get()) area->SetNewValue(area->payUpAmount);
}

void StackUnlockReward::OnDisable() {
  // Only a paid area gives its reward; one that leaves with its scene does not.
  PayArea* area = _area.get();
  engine::GameObject* reward = unlockedObject.get();
  // Before Start this component has not passed the price to the area, so a remaining amount of 0
  // proves nothing yet.
  if (!area || !reward || !started() || area->payUpAmountTextValue() != 0) return;
  reward->SetActive(true);
}

namespace {
const engine::ComponentRegistration<StackUnlockReward> kRegisterStackUnlockReward(
    "StackUnlockReward",
    [](engine::FieldVisitor& v, StackUnlockReward& c) { v.Field("unlockedObject", c.unlockedObject); });
}  // namespace

}  // namespace game
