#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string DefaultAssetsDir() {
  if (const char* env = std::getenv("SHARKGAME_ASSETS"); env && *env) return env;
  return SHARKGAME_ASSETS_DIR;
}

std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "sharkgame").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "sharkgame").string();
  return (fs::temp_directory_path() / "sharkgame").string();
}

}  // namespace engine
