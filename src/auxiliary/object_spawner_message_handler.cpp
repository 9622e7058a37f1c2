/*
 * Registers the component by name alone, with no field visitor, callable methods or state visitor.
 */
#include "auxiliary/object_spawner_message_handler.h"

#include "platform/serialization/registry.h"

namespace game {
namespace {
const engine::ComponentRegistration<ObjectSpawnerMessageHandler> kRegisterObjectSpawnerMessageHandler(
    "ObjectSpawnerMessageHandler");
}  // namespace
}  // namespace game
