#include "persistence/level.h"

namespace game {

void Level::ResetLevel(ILevelResetProperties*) {}

}  // namespace game
