#include "platform/rendering/renderer.h"

#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/material.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      localBounds(other.localBounds),
      sharedMaterials(other.sharedMaterials),
      sortingOrder(other.sortingOrder) {}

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
  if (index >= sharedMaterials.size() || !sharedMaterials[index]) return false;
  for (const auto& w : _own)
    if (w.lock() == sharedMaterials[index]) return true;
  return false;
}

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
  const Transform& t = transform();
  const Vector3 lo = localBounds.min(), hi = localBounds.max();
  Bounds b{t.TransformPoint(lo), Vector3(0.0f)};
  for (int i = 1; i < 8; ++i) {
    b.Encapsulate(t.TransformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
  }
  return b;
}

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  const Bounds b = bounds();
  for (const Camera* cam : Camera::allCameras())
    if (cam->IsVisible(b)) return true;
  return false;
}

}  // namespace engine
