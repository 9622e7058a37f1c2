/*
 * Registers the component by name alone, as the class declares no fields.
 */
#include "auxiliary/spline_controller.h"

#include "platform/serialization/registry.h"

namespace game {
namespace {
const engine::ComponentRegistration<SplineController> kRegisterSplineController("SplineController");
}  // namespace
}  // namespace game
