#pragma once
// UpgradeArea: a pay area that buys an upgrade once paid; the paid area leaves the scene.

#include "auxiliary/pay_area.h"

namespace game {

class UpgradeArea : public PayArea {
 public:
  // Once nothing is left to pay, the area's object is deactivated.
  void CheckAndPerformActionIfPossible() override;

  const char* TypeName() const override { return "UpgradeArea"; }
};

}  // namespace game
