#pragma once
// Bounds: an axis-aligned box, as colliders report it and visibility tests use it.

#include <algorithm>

#include "platform/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0.0f};   // world units
  Vector3 extents{0.0f};  // half the size on each axis, world units

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  bool Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& o) const {
    const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
  }
  // Grows the box to take in `p`.
  void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
