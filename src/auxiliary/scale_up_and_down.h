#pragma once
// ScaleUpAndDown: a button or badge that keeps pulsing to draw the eye.

#include "platform/component.h"
#include "platform/tween/tween.h"

namespace game {

class ScaleUpAndDown : public engine::Behaviour {
 public:
  const engine::Sequence& sequence() const { return _sequence; }

  const char* TypeName() const override { return "ScaleUpAndDown"; }
  void Start() override;

 private:
  engine::Sequence _sequence;
};

}  // namespace game
