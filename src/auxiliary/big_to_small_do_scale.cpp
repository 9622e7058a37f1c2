#include "auxiliary/big_to_small_do_scale.h"

#include "platform/serialization/registry.h"
#include "platform/transform.h"
#include "platform/tween/tweens.h"

namespace game {

void BigToSmallDoScale::Start() {
  const engine::Vector3 own = transform().localScale();
  // Big from this very frame, not only once the tween first runs.
  transform().SetLocalScale(own * startScaleMultiplier);
  _tween = engine::Tweens::Scale(transform(), own, scaleDownDuration).SetEase(ease);
}

namespace {
const engine::ComponentRegistration<BigToSmallDoScale> kRegisterBigToSmallDoScale(
    "BigToSmallDoScale", [](engine::FieldVisitor& v, BigToSmallDoScale& c) {
      v.Field("startScaleMultiplier", c.startScaleMultiplier);
      v.Field("scaleDownDuration", c.scaleDownDuration);
      v.Field("ease", c.ease);
    });
}  // namespace

}  // namespace game
