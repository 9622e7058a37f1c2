// Instantiate: copies of live objects and templates.

#include <vector>

#include "platform/clone_map.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"

namespace engine {

namespace {
// A component of the copy whose registered fields still have to be copied.
struct FreshCopy {
  const ComponentInfo* info;
  const Component* original;
  Component* copy;
};

// A fresh component for the copy: a registered class is made by its factory
// and gets only its designer fields (later, in CopyFields), so its private
// state starts as a new one's; any other class is copy-constructed.
std::unique_ptr<Component> NewCopy(const Component& original, const ComponentInfo*& info) {
  info = Registry::FindComponent(typeid(original));
  if (info && info->make) return info->make();
  info = nullptr;
  return original.Clone();
}

// Copies the object tree without waking anything; fills the map old -> new.
GameObject* CopyTree(const GameObject& original, Transform* parent, CloneMap& map, std::vector<FreshCopy>& fresh) {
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
    const ComponentInfo* info = nullptr;
    std::unique_ptr<Component> clone = NewCopy(c, info);
    if (!clone) {
      Debug::LogError(std::string("Cannot copy a component of type ") + c.TypeName(), &original);
      continue;
    }
    map.Add(&c, clone.get());
    Component* added = copy->AddComponentInstance(std::move(clone));
    if (!added || !info) continue;
    const auto* behaviour = dynamic_cast<const Behaviour*>(&c);
    if (behaviour && !behaviour->enabled()) static_cast<Behaviour*>(added)->SetEnabled(false);
    fresh.push_back({info, &c, added});
  }
  for (Transform* child : original.transform().children()) CopyTree(child->gameObject(), &t, map, fresh);
  return copy;
}

// Once the whole tree exists, as a scene file's fields are read after all of
// its objects are made: a property's setter may look at the copy's object.
void CopyFields(const std::vector<FreshCopy>& fresh) {
  for (const FreshCopy& f : fresh) CopyRegisteredFields(*f.info, *f.original, *f.copy);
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
  std::vector<FreshCopy> fresh;
  GameObject* copy = CopyTree(original, parent, map, fresh);
  CopyFields(fresh);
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
