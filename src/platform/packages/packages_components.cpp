// The joystick and the fluid emitter that scene files name, with their designer fields.

#include "platform/packages/fluid_emitter.h"
#include "platform/packages/joystick.h"
#include "platform/serialization/registry.h"

namespace engine {
namespace {

// Far past any level's needs.
constexpr double kMaxSplatsPerSecond = 100000;

const EnumRegistration<Joystick::AxisOptions> kRegisterAxisOptions("Joystick.AxisOptions",
                                                                   {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});
const ComponentRegistration<Joystick> kRegisterJoystick("Joystick", [](FieldVisitor& v, Joystick& j) {
  v.Field("handleRange", j.handleRange);
  v.Field("deadZone", j.deadZone);
  v.Field("axisOptions", j.axisOptions);
  v.Field("snapX", j.snapX);
  v.Field("snapY", j.snapY);
  v.Field("handle", j.handle);
});

const ComponentRegistration<FluidEmitter> kRegisterFluidEmitter("FluidEmitter", [](FieldVisitor& v, FluidEmitter& f) {
  v.Field("splatScale", f.splatScale);
  v.Field("color", f.color);
  v.Field("emissionRate", f.emissionRate, Range{0, kMaxSplatsPerSecond});
});

}  // namespace
}  // namespace engine
