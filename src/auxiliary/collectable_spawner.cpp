/*
 * Makes the marker component known to the registry under its name.
 */
#include "auxiliary/collectable_spawner.h"

#include "platform/serialization/registry.h"

namespace game {
namespace {
const engine::ComponentRegistration<CollectableSpawner> kRegisterCollectableSpawner("CollectableSpawner");
}  // namespace
}  // namespace game
