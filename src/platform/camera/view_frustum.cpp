#include "platform/camera/view_frustum.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/game_object.h"
#include "platform/rendering/renderer.h"

namespace engine {

ViewFrustum::ViewFrustum(const Camera& camera) {
  const Transform& t = camera.transform();
  const Quaternion rot = t.rotation();
  const Vector3 eye = t.position();
  const float tanV = std::tan(std::clamp(camera.fieldOfView, 0.01f, 179.0f) * 0.5f * math::kDeg2Rad);
  const float tanH = tanV * camera.aspect();
  // In camera space (x right, y up, z forward) the sides pass through the eye.
  const Vector3 inward[4] = {{-1.0f, 0.0f, tanH}, {1.0f, 0.0f, tanH}, {0.0f, -1.0f, tanV}, {0.0f, 1.0f, tanV}};
  for (int i = 0; i < 4; ++i) {
    const Vector3 n = rot * glm::normalize(inward[i]);
    _planes[i] = {n, -glm::dot(n, eye)};
  }
  const Vector3 forward = rot * Vector3(0.0f, 0.0f, 1.0f);
  _planes[4] = {forward, -glm::dot(forward, eye) - camera.nearClipPlane};
  _planes[5] = {-forward, glm::dot(forward, eye) + camera.farClipPlane};
}

bool ViewFrustum::SeesSphere(const Vector3& centre, float radius) const {
  for (const Plane& p : _planes)
    if (glm::dot(p.normal, centre) + p.offset < -radius) return false;
  return true;
}

bool ViewFrustum::SeesBox(const Bounds& box, float margin) const {
  // The box is out when even its corner deepest into the view lies outside one side.
  for (const Plane& p : _planes) {
    const float reach = glm::dot(glm::abs(p.normal), box.extents) + margin;
    if (glm::dot(p.normal, box.center) + p.offset < -reach) return false;
  }
  return true;
}

void GatherInView(const ViewFrustum& view, float margin, std::vector<Renderer*>& out) {
  out.clear();
  for (Renderer* r : Renderer::enabledRenderers()) {
    if (!r->isActiveAndEnabled()) continue;
    // A ball round the box needs no turn: most of what is out of view goes here.
    const Transform& t = r->transform();
    const float radius = glm::length(r->localBounds.extents * glm::abs(t.lossyScale()));
    if (!view.SeesSphere(t.TransformPoint(r->localBounds.center), radius + margin)) continue;
    if (!view.SeesBox(r->bounds(), margin)) continue;
    out.push_back(r);
  }
}

}  // namespace engine
