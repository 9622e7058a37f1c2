/*
 * Builds a private asset folder and puts it in force through the environment. The constructor
 * copies the source tree's assets, rewrites the build list, level order and sea scenes in the
 * copy, and sets SHARKGAME_ASSETS last; the destructor puts the variable back. The variable
 * belongs to the whole process, so objects that overlap must be destroyed in reverse order.
 */
#include "app/sea_assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/child_process.h"

namespace testing_support {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

}  // namespace

SeaAssets::SeaAssets() {
  const fs::path source = SourceDir();
  const fs::path assets = fs::path(_dir.path()) / "assets";
  fs::copy(source / "assets", assets, fs::copy_options::recursive);
  json build = ReadJson(assets / "build.json");
  build["scenes"] = {"scenes/Startup.json", "scenes/SeaA.json", "scenes/SeaB.json"};
  std::ofstream(assets / "build.json") << build.dump(1);
  json startup = ReadJson(assets / "scenes/Startup.json");
  for (json& o : startup["objects"])
    for (json& c : o["components"])
      if (c["type"] == "LevelManager")
        c["fields"]["levelOrder"] = {{{"LevelID", 1}, {"LevelName", "SeaA"}}, {{"LevelID", 2}, {"LevelName", "SeaB"}}};
  std::ofstream(assets / "scenes/Startup.json") << startup.dump(1);
  // Both seas are the same pilot scene; the levelID added here, 1 or 2, matches the LevelID in
  // levelOrder.
  for (int id : {1, 2}) {
    json sea = ReadJson(source / "tests/app/pilot_sea.json");
    sea["objects"].push_back(
        {{"name", "LevelInfo"}, {"components", {{{"type", "Level"}, {"fields", {{"levelID", id}}}}}}});
    std::ofstream(assets / (id == 1 ? "scenes/SeaA.json" : "scenes/SeaB.json")) << sea.dump(1);
  }
  // Copied, since setenv may invalidate getenv's pointer.
  if (const char* old = std::getenv("SHARKGAME_ASSETS")) {
    _old = old;
    _hadOld = true;
  }
  setenv("SHARKGAME_ASSETS", assets.c_str(), 1);
}

SeaAssets::~SeaAssets() {
  if (_hadOld)
    setenv("SHARKGAME_ASSETS", _old.c_str(), 1);
  else
    unsetenv("SHARKGAME_ASSETS");
}

}  // namespace testing_support
