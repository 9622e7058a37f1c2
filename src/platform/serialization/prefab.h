#pragma once
// Prefab: a handle to a template that Instantiate copies. A template is either
// template file in the assets folder (loaded and checked once, then shared by
// every handle) or an object of the open scenes. References inside a template point
// inside each copy.

#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/ref.h"

namespace engine {

class GameObject;
class Transform;
struct TemplateData;

class Prefab {
 public:
  Prefab() = default;
  // The template file at `assetPath` (relative to the assets folder). A file
  // that is refused is logged once and gives an empty handle.
  static Prefab Load(const std::string& assetPath);
  // An object of the open scenes used as a template.
  static Prefab FromObject(GameObject& original);

  // True when there is nothing to copy (no template set, or its object is gone).
  bool empty() const;
  explicit operator bool() const { return !empty(); }
  // The template file's path relative to the assets folder; empty for an object.
  const std::string& path() const;
  // The template object, for a handle made from an object.
  GameObject* object() const { return _object.get(); }

  // A new active copy under `parent` (at the root of the active scene when null)
  // with the template's local pose; null for an empty handle.
  GameObject* Instantiate(Transform* parent = nullptr) const;
  // A new copy placed at a world pose.
  GameObject* Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) const;

  friend bool operator==(const Prefab& a, const Prefab& b) { return a._file == b._file && a._object == b._object; }

 private:
  friend struct PrefabAccess;
  std::shared_ptr<const TemplateData> _file;
  Ref<GameObject> _object;
};

}  // namespace engine
