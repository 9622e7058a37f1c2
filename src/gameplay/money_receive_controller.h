#pragma once
// MoneyReceiveController: gathers amounts of money and pays their sum out in
// one pop-up once none has come in for a quiet time.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace engine {
class FieldVisitor;
}  // namespace engine

namespace game {

class MoneyReceiveController : public engine::Behaviour {
 public:
  static engine::Ref<MoneyReceiveController> Instance;

  float moneyAccumulateTimer = 2.0f;                   // seconds of quiet before the sum is paid out
  engine::Ref<engine::Transform> moneyPopUpTransform;  // where the pop-up appears, and its parent

  // Adds to the sum and starts the quiet time again.
  void IncreaseAccumulatedMoneys(int32_t moneyAmount);

  int32_t AccumulatedMoneyAmount() const { return _accumulatedMoneyAmount; }

  // Private state for the dumps of a running game; read-only.
  static void VisitState(engine::FieldVisitor& v, MoneyReceiveController& c);

  const char* TypeName() const override { return "MoneyReceiveController"; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int32_t _accumulatedMoneyAmount = 0;
  float _timerStartTime = 0.0f;
  bool _reportedNoSave = false;
};

}  // namespace game
