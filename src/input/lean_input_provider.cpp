/*
 * Registers a provider that adds no reporting of its own, with considerFingerOverUI as its one
 * visited field.
 */
#include "input/lean_input_provider.h"

#include "platform/serialization/registry.h"

namespace game {

namespace {
const engine::ComponentRegistration<LeanInputProvider> kRegisterLeanInputProvider(
    "LeanInputProvider",
    [](engine::FieldVisitor& v, LeanInputProvider& c) { v.Field("considerFingerOverUI", c.considerFingerOverUI); });
}  // namespace

}  // namespace game
