#pragma once
// BigToSmallDoScale: an object that pops in big and shrinks to its own size.

#include "platform/component.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace game {

class BigToSmallDoScale : public engine::Behaviour {
 public:
  float startScaleMultiplier = 2.0f;  // factor on the object's scale it starts from
  float scaleDownDuration = 0.75f;    // seconds to shrink to its own scale
  engine::Ease ease = engine::Ease::InQuart;

  const engine::Tween& tween() const { return _tween; }

  const char* TypeName() const override { return "BigToSmallDoScale"; }
  void Start() override;

 private:
  engine::Tween _tween;
};

}  // namespace game
