#pragma once
// Where the game finds its assets and keeps the user's data.

#include <string>

namespace engine {

// $SHARKGAME_ASSETS when set, otherwise the assets folder of the source tree
// the binary was built from.
std::string DefaultAssetsDir();
// $XDG_DATA_HOME/sharkgame when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/sharkgame, and when HOME is unset or not absolute, the
// same under the home folder of the user's account. Empty when no home folder
// can be found: the game then has nowhere to save (never a shared folder such
// as /tmp, where another user could plant files).
std::string DefaultDataDir();

// Makes `dir` when it is missing (missing parents too), private to the user
// (mode 0700), and checks that it can safely hold the user's data: a folder,
// not a symbolic link, owned by this user. Returns why not, or "" when it is
// fit.
std::string PreparePrivateFolder(const std::string& dir);

}  // namespace engine
