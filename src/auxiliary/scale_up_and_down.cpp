/*
 * Starts an endless scale pulse, built around the size the object has when Start runs.
 */
#include "auxiliary/scale_up_and_down.h"

#include "platform/serialization/registry.h"
#include "platform/transform.h"
#include "platform/tween/tweens.h"

namespace game {

namespace {
constexpr float kPulseScale = 1.2f;
constexpr float kHalfPulseSeconds = 0.25f;
}  // namespace

void ScaleUpAndDown::Start() {
  // A scale of 1 grows to 1.2 and returns in half a second. Ending on the starting size is what
  // lets the loop restart without a jump.
  const engine::Vector3 own = transform().localScale();
  _sequence = engine::Tweens::NewSequence()
                  .Append(engine::Tweens::Scale(transform(), own * kPulseScale, kHalfPulseSeconds))
                  .Append(engine::Tweens::Scale(transform(), own, kHalfPulseSeconds));
  _sequence.SetLoops(-1, engine::LoopType::Restart);
}

namespace {
const engine::ComponentRegistration<ScaleUpAndDown> kRegisterScaleUpAndDown("ScaleUpAndDown");
}  // namespace

}  // namespace game
