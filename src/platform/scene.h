#pragma once
// Scenes and the build list.
//
// assets/build.json lists the scenes in build order (a scene's build index is
// its position) and names the layers and tags. Loading a scene happens at the
// end of the frame: every object of the open scenes that does not survive scene
// loads is destroyed, then the new scene's objects are made.

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return _name; }
  // Path of the scene file relative to the assets folder ("scenes/Bay.json").
  const std::string& path() const { return _path; }
  // Position in the build list; -1 for the scene that holds surviving objects.
  int buildIndex() const { return _buildIndex; }
  bool isLoaded() const { return _loaded; }
  // The root objects in sibling order.
  const std::vector<GameObject*>& rootObjects() const;
  // Engine internal: the root list in sibling order, for reordering in place.
  std::vector<GameObject*>& mutableRoots();

  // Engine internal. Each root knows its slot in the list, so taking one out
  // is constant time: the slot is emptied and the list closed up, order kept,
  // in one pass the next time it is read. Destroying many roots stays linear.
  void AddRoot(GameObject& root);
  void RemoveRoot(GameObject& root);

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  void CloseUp() const;
  std::string _name;
  std::string _path;
  int _buildIndex = -1;
  bool _loaded = false;
  bool _unloading = false;                  // its objects are being destroyed for a scene load
  mutable std::vector<GameObject*> _roots;  // in sibling order; null where a root left
  mutable size_t _holes = 0;                // empty slots in _roots
  mutable bool _slotsStale = false;         // _roots was reordered from outside
};

// What assets/build.json says.
struct BuildSettings {
  std::vector<std::string> scenes;     // scene file paths, build order
  std::array<std::string, 32> layers;  // layer names by number; empty when unused
  std::vector<std::string> tags;       // tags beyond the built-in ones
  // Pairs of layers whose colliders pass through each other, given by name in
  // build.json as "ignoredCollisions": [["Player", "Eatable"], ...]; every
  // physics world starts with them.
  std::vector<std::array<int, 2>> ignoredCollisions;

  // Reads build.json; on a bad file returns false with a message in `error`.
  static bool Load(const std::string& path, BuildSettings& out, std::string& error);
  static BuildSettings Defaults();
};

// Layer names and masks from the build settings.
struct LayerMask {
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);        // empty when unnamed
  static int GetMask(std::initializer_list<std::string> names);
  static int GetMask(const std::vector<std::string>& names);
};

class SceneManager {
 public:
  // Builds a scene's objects. The default builder (set by the scene-file loader)
  // reads the scene's file; tests and tools may register builders by path.
  using Builder = std::function<bool(Scene& scene)>;

  static Scene& GetActiveScene();
  static int sceneCountInBuildSettings();
  // Asks for the scene at `buildIndex` to replace the open scene at the end of
  // the frame. An index outside the build list is logged and ignored.
  static void LoadScene(int buildIndex);
  // Loads at once; for start-up and tests, never from inside a frame hook.
  static void LoadSceneNow(int buildIndex);
  // The scene that holds the objects surviving scene loads.
  static Scene& DontDestroyOnLoadScene();
  // Calls fn for each root object of the active scene, then of the surviving scene.
  static void ForEachRoot(const std::function<void(GameObject&)>& fn);

  static void SetBuilder(const std::string& path, Builder builder);
  static void SetDefaultBuilder(Builder builder);
};

}  // namespace engine
