#pragma once
// Renderer: draws a mesh (or sprite) of its object with a list of materials.
//
// The materials are shared assets. `material()` / `materials()` give this
// renderer its own copies on first use, so that changing them (an outline that
// fades in on one prey) leaves every other renderer alone; `sharedMaterial()`
// is whatever the renderer draws with now, its own copy once it has one.

#include <memory>
#include <vector>

#include "platform/bounds.h"
#include "platform/component.h"
#include "platform/rendering/list_place.h"

namespace engine {

class Material;

class Renderer : public Behaviour {
 public:
  Renderer() = default;
  ~Renderer() override;
  const char* TypeName() const override { return "Renderer"; }

  // The mesh's box in the object's own space (before its scale): a unit cube.
  Bounds localBounds{Vector3(0.0f), Vector3(0.5f)};
  // Materials in slot order, as assigned (shared with other renderers).
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  // Higher orders draw later among transparent things.
  int sortingOrder = 0;

  // The first material, or null.
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material, made on first use; null
  // (logged) when the renderer has no material.
  std::shared_ptr<Material> material();
  // Own copies of every material, made on first use.
  const std::vector<std::shared_ptr<Material>>& materials();
  // Whether slot `index` holds this renderer's own copy.
  bool HasOwnMaterial(size_t index = 0) const;

  // The world-space box around the mesh.
  Bounds bounds() const;
  // Drawn (enabled, active) and inside the view of at least one enabled camera.
  bool isVisible() const;

  // Whether some camera sees a world box. The cameras sit above the renderers
  // and fill this in when they are linked; without them nothing is seen.
  static bool (*anyViewSees)(const Bounds& worldBounds);

  // Every renderer whose OnEnable has run and whose OnDisable has not: what a
  // frame draws from, without walking every object of the scene. The order is
  // not kept (a renderer switched off takes the last one's place).
  static const std::vector<Renderer*>& enabledRenderers();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();

  std::shared_ptr<Material> OwnCopy(size_t index);
  std::vector<std::weak_ptr<Material>> _own;
  ListPlace _listed;
};

}  // namespace engine
