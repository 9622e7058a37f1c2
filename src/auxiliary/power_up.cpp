/*
 * Registers the marker by name, with no fields or state.
 */
#include "auxiliary/power_up.h"

#include "platform/serialization/registry.h"

namespace game {
namespace {
const engine::ComponentRegistration<PowerUp> kRegisterPowerUp("PowerUp");
}  // namespace
}  // namespace game
