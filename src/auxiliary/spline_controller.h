#pragma once
// SplineController: carries a road or track shape for the scene; it does nothing of its own.

#include "platform/component.h"

namespace game {

class SplineController final : public engine::Behaviour {
 public:
  const char* TypeName() const override { return "SplineController"; }
};

}  // namespace game
