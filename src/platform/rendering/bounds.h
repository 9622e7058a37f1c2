#pragma once
// Bounds: an axis-aligned box, the shape visibility tests work with.

#include <algorithm>

#include "platform/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0.0f};
  Vector3 size{0.0f};  // full edge lengths, world units

  Vector3 extents() const { return size * 0.5f; }
  Vector3 min() const { return center - extents(); }
  Vector3 max() const { return center + extents(); }
  bool Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  // Grows the box to hold `p`.
  void Encapsulate(const Vector3& p) {
    const Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    size = hi - lo;
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
