#pragma once
// ViewFrustum: the six sides of what a camera sees, as world-space planes, so
// that a frame can drop what lies outside before spending anything on it.

#include <array>
#include <vector>

#include "platform/bounds.h"
#include "platform/math.h"

namespace engine {

class Camera;
class Renderer;

class ViewFrustum {
 public:
  // The view of `camera` as it stands now (its transform, angle, aspect and clip planes).
  explicit ViewFrustum(const Camera& camera);

  // Whether some part of a ball lies inside the view.
  bool SeesSphere(const Vector3& centre, float radius) const;
  // Whether some part of a world box, grown by `margin` on every side, lies
  // inside the view. With no margin it agrees with Camera::IsVisible.
  bool SeesBox(const Bounds& box, float margin = 0.0f) const;

 private:
  struct Plane {
    Vector3 normal;  // unit length, pointing into the view
    float offset;    // dot(normal, p) + offset >= 0 inside
  };
  std::array<Plane, 6> _planes;
};

// The enabled renderers on active objects that `view` sees, in the engine's
// list order. `margin` (world units) keeps objects whose drawing reaches past
// their box, such as an outline rim, until they are that far out of view.
// Only renderers the engine lists are visited: the rest of the scene costs nothing.
void GatherInView(const ViewFrustum& view, float margin, std::vector<Renderer*>& out);

}  // namespace engine
