/*
 * Gives the plain level an empty reset and registers its ID field under the name "Level".
 */
#include "persistence/level.h"
#include "platform/serialization/registry.h"

namespace game {

void Level::ResetLevel(ILevelResetProperties*) {}

namespace {
const engine::ComponentRegistration<Level> kRegisterLevel("Level", [](engine::FieldVisitor& v, Level& c) {
  v.Field("levelID", c.levelID);
});
}  // namespace

}  // namespace game
