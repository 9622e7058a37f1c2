/*
 * Adds up rate times frame time as a fraction, reporting whole splats.
 */
#include "platform/packages/fluid_emitter.h"

#include <limits>

#include "platform/time.h"

namespace engine {

int FluidEmitter::emittedSplats() const {
  constexpr double kMax = std::numeric_limits<int>::max();
  // Tested before the cast, which is undefined beyond int's range.
  return _emitted >= kMax ? std::numeric_limits<int>::max() : static_cast<int>(_emitted);
}

void FluidEmitter::Update() {
  if (emissionRate > 0.0f) _emitted += static_cast<double>(emissionRate) * Time::deltaTime();
}

}  // namespace engine
