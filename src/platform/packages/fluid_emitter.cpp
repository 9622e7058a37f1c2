#include "platform/packages/fluid_emitter.h"

#include "platform/time.h"

namespace engine {

void FluidEmitter::Update() {
  if (emissionRate > 0.0f) _emitted += static_cast<double>(emissionRate) * Time::deltaTime();
}

}  // namespace engine
