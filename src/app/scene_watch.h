#pragma once
// --watch: a level designer edits a scene, a template or an asset, saves it,
// and the open level is built again from the files, with the camera where it
// was. A file that is refused leaves the level as it is and says why.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace app {

class SceneWatch {
 public:
  // `sceneFile` is the file the open level is built from; every file under
  // `assetsDir` (templates, materials, models, data) counts as its own.
  SceneWatch(std::string sceneFile, std::filesystem::path assetsDir);

  // Looks at the files (cheap: their sizes and times) and, when one changed
  // since the last look, checks the scene and builds it again. Returns true
  // when it built the level again.
  bool Poll();

  // The refusal of the last changed file that could not be used; empty once
  // a change has been used again.
  const std::string& refusal() const { return _refusal; }
  // How often the level was built again.
  int reloads() const { return _reloads; }

 private:
  struct Seen {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    bool operator==(const Seen&) const = default;
  };
  std::map<std::string, Seen> Look() const;
  void Reload();

  std::string _sceneFile;
  std::filesystem::path _assetsDir;
  std::map<std::string, Seen> _seen;
  std::string _refusal;
  int _reloads = 0;
};

}  // namespace app
