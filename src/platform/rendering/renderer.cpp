/*
 * Keeps the list of enabled renderers, gives a renderer private copies of its materials on demand,
 * and works out its world box for visibility tests. The slots in `sharedMaterials` are what is
 * drawn; OwnCopy swaps a copy into a slot and remembers it in `_own`, which is how later calls
 * know not to copy again. isVisible() passes bounds() to the `anyViewSees` hook, and reports false
 * while the hook is null.
 */
#include "platform/rendering/renderer.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/material.h"

namespace engine {

namespace {
class RendererList final : public EngineSystem {
 public:
  std::vector<Renderer*> renderers;
};
const SystemRegistration<RendererList> kRegister(280);
std::vector<Renderer*>& Listed() { return Engine::Get().System<RendererList>().renderers; }
}  // namespace

Renderer::~Renderer() { Unlist(); }

const std::vector<Renderer*>& Renderer::enabledRenderers() { return Listed(); }

void Renderer::OnEnable() { _listed.Join(Listed(), this); }

void Renderer::OnDisable() { Unlist(); }

void Renderer::Unlist() {
  // The engine goes after its objects, so a listed renderer always finds its list.
  if (_listed.listed() && Engine::Exists())
    _listed.Leave(Listed(), [](Renderer& r) -> ListPlace& { return r._listed; });
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
}

bool Renderer::HasOwnMaterial(size_t index) const {
  // The null test matters beyond safety of access: an expired entry of `_own` locks to null and
  // would otherwise match an empty slot.
  if (index >= sharedMaterials.size() || !sharedMaterials[index]) return false;
  for (const auto& w : _own)
    if (w.lock() == sharedMaterials[index]) return true;
  return false;
}

// `index` must be in range; callers check. The copy is remembered weakly, so once its slot is
// given another material it can die, and the new one is copied afresh on the next request. Two
// slots sharing one material end up with separate copies.
std::shared_ptr<Material> Renderer::OwnCopy(size_t index) {
  std::shared_ptr<Material>& slot = sharedMaterials[index];
  if (!slot || HasOwnMaterial(index)) return slot;
  slot = std::make_shared<Material>(*slot);
  _own.push_back(slot);
  return slot;
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials.front()) {
    Debug::LogError("Renderer has no material to copy", &gameObject());
    return nullptr;
  }
  return OwnCopy(0);
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < sharedMaterials.size(); ++i) OwnCopy(i);
  return sharedMaterials;
}

Bounds Renderer::bounds() const {
  // The world box of a turned box: centre moved, half-sizes summed over the
  // turned axes (exact for the unsheared transforms the game uses).
  const Transform& t = transform();
  const Quaternion rot = t.rotation();
  const Vector3 scale = t.lossyScale();
  // The absolute scale keeps half-sizes positive on mirrored objects.
  const Vector3 half = localBounds.extents * glm::abs(scale);
  const glm::mat3 m = glm::mat3_cast(rot);
  // glm matrices are indexed column first, so each line walks one row. Half-sizes (1, 0.5, 2)
  // turned 90 degrees about y become (2, 0.5, 1).
  const Vector3 worldHalf{std::abs(m[0][0]) * half.x + std::abs(m[1][0]) * half.y + std::abs(m[2][0]) * half.z,
                          std::abs(m[0][1]) * half.x + std::abs(m[1][1]) * half.y + std::abs(m[2][1]) * half.z,
                          std::abs(m[0][2]) * half.x + std::abs(m[1][2]) * half.y + std::abs(m[2][2]) * half.z};
  return {t.TransformPoint(localBounds.center), worldHalf};
}

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  return anyViewSees && anyViewSees(bounds());
}

bool (*Renderer::anyViewSees)(const Bounds&) = nullptr;

}  // namespace engine
