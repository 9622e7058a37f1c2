/*
 * Makes handles to a template, from a file or from a live object, and copies what they point at. A
 * file handle shares the loaded data and builds its copies from the JSON document, while an object
 * handle passes the object to GameObject::Instantiate. A LoadError caught here is logged and ends
 * as an empty handle or a null copy, so callers test the result.
 */
#include "platform/serialization/prefab.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/asset_cache.h"
#include "platform/serialization/scene_loader.h"
#include "platform/transform.h"

namespace engine {

Prefab Prefab::Load(const std::string& assetPath) {
  try {
    // Wrapped as a JSON string because AssetRelativePath takes a JSON value.
    const std::string path = scene_files::AssetRelativePath(scene_files::json(assetPath), "");
    std::string error;
    auto data = scene_files::Assets().LoadTemplate(path, error);
    if (!data) {
      Debug::LogError(error);
      return {};
    }
    return PrefabAccess::Make(std::move(data));
  } catch (const scene_files::LoadError& e) {
    Debug::LogError(e.reason);
    return {};
  }
}

Prefab Prefab::FromObject(GameObject& original) {
  Prefab p;
  p._object = &original;
  return p;
}

bool Prefab::empty() const { return !_file && !_object; }

const std::string& Prefab::path() const {
  // The function returns a reference, so the empty answer must outlive the call.
  static const std::string kNone;
  return _file ? _file->path : kNone;
}

namespace {
GameObject* BuildCopy(const TemplateData& data, Transform* parent) {
  try {
    const std::vector<GameObject*> roots = scene_files::BuildObjects(data.doc, parent);
    GameObject* root = roots.empty() ? nullptr : roots.front();
    // A template root named Fish gives a copy named Fish(Clone).
    if (root) root->SetName(root->name() + "(Clone)");
    return root;
  } catch (const scene_files::LoadError& e) {
    // The template was checked when it was loaded; only a change behind our
    // back (an asset forgotten and edited) can end here.
    Debug::LogError(scene_files::Message(data.path, e));
    return nullptr;
  }
}
}  // namespace

GameObject* Prefab::Instantiate(Transform* parent) const {
  if (!_file) return _object ? GameObject::Instantiate(*_object, parent) : nullptr;
  scene_files::BuildScope scope;
  return BuildCopy(*_file, parent);
}

GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
  if (!_file) return _object ? GameObject::Instantiate(*_object, position, rotation, parent) : nullptr;
  // Stays open until the pose is set as well. The pose comes after building under the parent,
  // since it is a world pose and replaces the template's own.
  scene_files::BuildScope scope;
  GameObject* copy = BuildCopy(*_file, parent);
  if (copy) {
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
  }
  return copy;
}

}  // namespace engine
