#pragma once
// The geometry under the colliders: each collider turns itself into one of
// three world-space shapes once per physics step, and every contact, overlap
// and ray test works on those. Internal to physics.

#include <cstdint>

#include "platform/math.h"

namespace engine::detail {

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 a{0.0f}, b{0.0f};                     // sphere: both the centre; capsule: the ends of its core segment
  float radius = 0.0f;                          // sphere and capsule
  Vector3 center{0.0f};                         // box centre
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // box orientation
  Vector3 half{0.0f};                           // box half sizes along its own axes
};

struct Aabb {
  Vector3 min{0.0f}, max{0.0f};
};

// How two shapes overlap: `normal` points from the second shape towards the
// first, `depth` is how far the first must move along it to separate.
struct ShapeContact {
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float depth = 0.0f;
  Vector3 point{0.0f};  // on the second shape's surface
};

Aabb BoundsOf(const WorldShape& s);
inline bool AabbOverlap(const Aabb& x, const Aabb& y) {
  return x.min.x <= y.max.x && y.min.x <= x.max.x && x.min.z <= y.max.z && y.min.z <= x.max.z && x.min.y <= y.max.y &&
         y.min.y <= x.max.y;
}
// True when the shapes share some volume (touching counts).
bool ShapesOverlap(const WorldShape& first, const WorldShape& second);
// Overlap with the separating direction and depth.
bool ShapesContact(const WorldShape& first, const WorldShape& second, ShapeContact& out);
bool SphereOverlapsShape(const WorldShape& s, const Vector3& center, float radius);
// Ray from `origin` along unit `direction`; a ray that starts inside the shape
// does not hit it. On a hit, `t` is the distance and `normal` the surface normal.
bool RayShape(const WorldShape& s, const Vector3& origin, const Vector3& direction, float maxDistance, float& t,
              Vector3& normal);
// The point of the shape (surface or inside) nearest to `p`.
Vector3 ClosestPointOnShape(const WorldShape& s, const Vector3& p);
Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);

}  // namespace engine::detail
