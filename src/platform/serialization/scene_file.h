#pragma once
// Scene and template files: JSON that level designers edit, read with the
// component registry.
//
//   { "objects": [ { "name": "Shark", "tag": "Player", "layer": "Player", "active": true,
//       "transform": { "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//       "components": [ { "type": "TweenAnimation", "fields": { "duration": 0.5 } },
//                       { "type": "SkinnedMeshRenderer", "enabled": false,
//                         "fields": { "rootBone": { "ref": "Shark/Bone" } } } ],
//       "children": [ { "name": "Bone" } ] } ] }
//
// References name an object by its path from the file's root objects, with an
// optional component: {"ref": "Shark/Bone", "component": "Animator"}. Templates
// (files in a folder named "templates") hold exactly one root object and
// resolve paths inside each copy. Shared assets and templates are named by
// path: {"asset": "data/upgrades.json"}, {"template": "templates/Coin.json"};
// such a path holds no control character and its real place (symbolic links
// followed) is inside the assets folder.
//
// Only regular files of at most kMaxSceneFileBytes are read; counts and sizes
// with a Range, lists, the objects of a file and its nesting are bounded.
//
// A file that does not parse, or names an unknown type, field, member, tag or
// layer, gives a value of the wrong kind, or a reference that leads nowhere (or
// through two siblings of one name), is refused as a whole with one message
// "file: /json/pointer: reason", and nothing of it is made.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class Component;

struct SceneFileResult {
  bool ok = false;
  std::string error;               // the one message when refused
  std::vector<GameObject*> roots;  // the objects made, in file order
};

// Reads the scene file at `path` (on disk) and makes its objects at the root of
// the active scene, holding Awake / OnEnable back until all exist. Messages name
// the file as `displayName`.
SceneFileResult LoadSceneFile(const std::string& path, const std::string& displayName);
// The same for file content already in memory.
SceneFileResult LoadSceneText(std::string_view text, const std::string& displayName);
// Checks a file the way loading it would and keeps nothing; a file in a folder
// named "templates" is checked as a template. Empty when valid, else the message.
std::string CheckSceneFile(const std::string& path, const std::string& displayName);

// The objects in the scene file format with every registered field's value;
// loading the result makes the same objects again.
nlohmann::ordered_json DumpObjects(const std::vector<GameObject*>& roots);
// The objects of a running game as DumpObjects prints them, plus each
// transform's "worldPosition" and each component's read-only private "state"
// (where its class registers some): the list itself, for a caller that adds
// its own context around it.
nlohmann::ordered_json DumpLiveObjects(const std::vector<GameObject*>& roots);
// One component's registered fields by name, as the inspector shows them.
nlohmann::ordered_json DumpFields(const Component& component);

// The shared asset at `assetPath` (relative to the assets folder), loaded once
// per engine; null with the message in `error` when the file is refused or
// holds something other than a T.
std::shared_ptr<void> LoadAsset(const std::string& assetPath, std::type_index type, std::string& error);
template <class T>
std::shared_ptr<T> LoadAsset(const std::string& assetPath, std::string& error) {
  return std::static_pointer_cast<T>(LoadAsset(assetPath, typeid(T), error));
}

// Reads a registered record's fields (the content of a shared asset: no
// references to scene objects) into `record`. On a refusal returns false with
// "JSON pointer: reason" in `error`; `record` may then be half filled.
bool ReadRecordFields(const nlohmann::json& fields, const std::string& pointer, std::type_index type, void* record,
                      std::string& error);
template <class R>
bool ReadRecordFields(const nlohmann::json& fields, const std::string& pointer, R& record, std::string& error) {
  return ReadRecordFields(fields, pointer, typeid(R), &record, error);
}

// Assets and templates loaded by this engine so far are forgotten (the next use
// reads the file again); handles already given out keep what they hold.
void ForgetLoadedAssets();

}  // namespace engine
