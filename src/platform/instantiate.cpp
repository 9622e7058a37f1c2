// Instantiate: copies of live objects and templates.

#include "platform/clone_map.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace engine {

namespace {
// Copies the object tree without waking anything; fills the map old -> new.
GameObject* CopyTree(const GameObject& original, Transform* parent, CloneMap& map) {
  GameObject* copy = GameObject::Create(original.name(), parent);
  copy->SetTag(original.tag());
  copy->SetLayer(original.layer());
  copy->SetActive(original.activeSelf());
  Transform& t = copy->transform();
  t.SetLocalPosition(original.transform().localPosition());
  t.SetLocalRotation(original.transform().localRotation());
  t.SetLocalScale(original.transform().localScale());
  map.Add(&original, copy);
  map.Add(&original.transform(), &t);
  for (size_t i = 1; i < original.components().size(); ++i) {
    const Component& c = *original.components()[i];
    std::unique_ptr<Component> clone = c.Clone();
    if (!clone) {
      Debug::LogError(std::string("Cannot copy a component of type ") + c.TypeName(), &original);
      continue;
    }
    map.Add(&c, clone.get());
    copy->AddComponentInstance(std::move(clone));
  }
  for (Transform* child : original.transform().children()) CopyTree(child->gameObject(), &t, map);
  return copy;
}

void Remap(GameObject& copy, const CloneMap& map) {
  for (auto& c : copy.components()) {
    RemapRegisteredReferences(*c, map);
    c->RemapReferences(map);
  }
  for (Transform* child : copy.transform().children()) Remap(child->gameObject(), map);
}
}  // namespace

namespace {
// Copies `original` under `parent` and places the copy at `position` /
// `rotation` (world). Awake / OnEnable wait until the whole copy exists and its
// references point inside it, as for a scene load.
GameObject* CopyAndPlace(const GameObject& original, Transform* parent, const Vector3& position,
                         const Quaternion& rotation, bool place) {
  Engine& engine = Engine::Get();
  CloneMap map;
  engine.BeginSceneBuild();
  GameObject* copy = CopyTree(original, parent, map);
  copy->SetName(original.name() + "(Clone)");
  if (place) {
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
  }
  Remap(*copy, map);
  engine.EndSceneBuild();
  return copy;
}
}  // namespace

GameObject* GameObject::Instantiate(const GameObject& original, Transform* parent) {
  // Under a parent the local pose carries over; at the root the world pose does.
  return CopyAndPlace(original, parent, original.transform().position(), original.transform().rotation(), !parent);
}

GameObject* GameObject::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent) {
  return CopyAndPlace(original, parent, position, rotation, true);
}

}  // namespace engine
