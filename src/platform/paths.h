#pragma once
// Where the game finds its assets and keeps the user's data.

#include <string>

namespace engine {

// $SHARKGAME_ASSETS when set, otherwise the assets folder of the source tree
// the binary was built from.
std::string DefaultAssetsDir();
// $XDG_DATA_HOME/sharkgame, or ~/.local/share/sharkgame.
std::string DefaultDataDir();

}  // namespace engine
