#pragma once
// UnlockArea: a pay area that opens what lies behind it once paid; the paid area leaves the scene.

#include "auxiliary/pay_area.h"

namespace game {

class UnlockArea : public PayArea {
 public:
  // Once nothing is left to pay, the area's object is deactivated.
  void CheckAndPerformActionIfPossible() override;

  const char* TypeName() const override { return "UnlockArea"; }
};

}  // namespace game
