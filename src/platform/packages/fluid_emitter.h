#pragma once
// FluidEmitter: a source of blood in the water simulation. The game only turns
// the emitter's object on and off and widens its splats as the shark grows; the
// headless build keeps the state and counts the splats it would have emitted.

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class FluidEmitter final : public Behaviour {
 public:
  const char* TypeName() const override { return "FluidEmitter"; }

  // Size of one splat on the water, world units per axis.
  Vector2 splatScale{0.01f, 0.01f};
  // Colour of the fluid.
  Color color{0.55f, 0.0f, 0.0f, 1.0f};
  // Splats per second while emitting.
  float emissionRate = 60.0f;

  // Whether the emitter is pouring now (object active, component enabled).
  bool isEmitting() const { return isActiveAndEnabled(); }
  // Splats emitted since the emitter was made (whole splats).
  // Stays at the largest int once the count outgrows it.
  int emittedSplats() const;

  void Update() override;

 private:
  double _emitted = 0.0;
};

}  // namespace engine
