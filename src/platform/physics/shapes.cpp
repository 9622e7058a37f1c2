/*
 * Tests world-space shapes against each other, against points and against rays, keeping no state
 * between calls. Spheres and capsules are both treated as a segment with a radius, so one
 * closest-points routine serves each pairing of them. A rounded shape against a box looks for the
 * segment point nearest to the box, and two boxes are compared along separating axes.
 * ShapesContact picks the routine by kind and keeps the normal pointing from the second shape to
 * the first. Results go out through reference parameters, which callers may read only after a true
 * return.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// Squared lengths at or below this count as zero, which keeps degenerate segments and parallel
// rays out of the divisions.
constexpr float kTiny = 1e-12f;

// Closest points of two segments p1q1 and p2q2 (the classic clamped solution).
void ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                           Vector3& c2) {
  // s runs along the first segment and t along the second, both from 0 to 1. A segment of no
  // length, such as a sphere's core, keeps its parameter at 0.
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= kTiny && e <= kTiny) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      // Parallel segments have no unique nearest pair, so s starts at 0 and t is worked out from
      // there.
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Clamping t invalidates the s it came from, so s is solved again for the chosen end of the
      // second segment.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

Vector3 ClosestOnBox(const WorldShape& box, const Vector3& p) {
  // In the box's own frame the nearest point is a clamp per axis; a point already inside comes
  // back unchanged, apart from rounding.
  const Vector3 local = glm::inverse(box.rotation) * (p - box.center);
  return box.center + box.rotation * glm::clamp(local, -box.half, box.half);
}

// Point of segment ab nearest to the box, by golden-section search: the
// distance from a point moving along a segment to a convex box is convex.
float NearestSegmentParamToBox(const WorldShape& box, const Vector3& a, const Vector3& b) {
  auto dist2 = [&](float t) {
    const Vector3 p = a + (b - a) * t;
    const Vector3 q = ClosestOnBox(box, p);
    return glm::dot(p - q, p - q);
  };
  if (glm::dot(b - a, b - a) <= kTiny) return 0.0f;
  float lo = 0.0f, hi = 1.0f;
  // With this ratio one of the two probes can be reused after each cut, so a round costs one new
  // distance. The 28 rounds shrink the bracket to about 0.618^28, or 1.4e-6 of the segment.
  constexpr float kPhi = 0.61803398875f;
  float x1 = hi - kPhi * (hi - lo), x2 = lo + kPhi * (hi - lo);
  float f1 = dist2(x1), f2 = dist2(x2);
  for (int i = 0; i < 28; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kPhi * (hi - lo);
      f1 = dist2(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kPhi * (hi - lo);
      f2 = dist2(x2);
    }
  }
  const float mid = 0.5f * (lo + hi);
  // The ends can be the answer exactly; the search only gets near them.
  float best = mid, bestD = dist2(mid);
  if (const float d = dist2(0.0f); d < bestD) best = 0.0f, bestD = d;
  if (const float d = dist2(1.0f); d < bestD) best = 1.0f;
  return best;
}

// The normal points from the second segment to the first. Radii 0.5 and 1 with cores 1.2 apart
// give a reach of 1.5 and a depth of 0.3.
bool RoundedContact(const Vector3& a1, const Vector3& b1, float r1, const Vector3& a2, const Vector3& b2, float r2,
                    ShapeContact& out) {
  Vector3 c1, c2;
  ClosestSegmentSegment(a1, b1, a2, b2, c1, c2);
  const Vector3 d = c1 - c2;
  const float dist2 = glm::dot(d, d), reach = r1 + r2;
  if (dist2 > reach * reach) return false;
  const float dist = std::sqrt(dist2);
  // Cores that meet have no direction between them, so up is used instead of dividing by almost 0.
  out.normal = dist > 1e-6f ? d / dist : math::kUp;
  out.depth = reach - dist;
  out.point = c2 + out.normal * r2;
  return true;
}

// Rounded segment (sphere or capsule) against a box; the normal points from
// the box towards the rounded shape.
bool RoundedBoxContact(const Vector3& a, const Vector3& b, float r, const WorldShape& box, ShapeContact& out) {
  const float t = NearestSegmentParamToBox(box, a, b);
  const Vector3 p = a + (b - a) * t;
  const Vector3 q = ClosestOnBox(box, p);
  const Vector3 d = p - q;
  const float dist2 = glm::dot(d, d);
  // Compared squared, so a miss costs no root. Exact touching passes and gives depth 0.
  if (dist2 > r * r) return false;
  if (dist2 > 1e-12f) {
    const float dist = std::sqrt(dist2);
    out.normal = d / dist;
    out.depth = r - dist;
    out.point = q;
    return true;
  }
  // The core is inside the box: leave through the nearest face.
  const Vector3 local = glm::inverse(box.rotation) * (p - box.center);
  int axis = 0;
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    // Room is the distance to the nearer face on this axis. With half sizes of 1 and local (0.9,
    // 0, 0), x has 0.1 left and wins; a radius of 0.5 then makes the depth 0.6, enough to bring
    // the whole rounded end out.
    const float room = box.half[i] - std::abs(local[i]);
    if (room < best) best = room, axis = i;
  }
  Vector3 n(0.0f);
  n[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
  out.normal = box.rotation * n;
  out.depth = best + r;
  Vector3 face = local;
  face[axis] = n[axis] * box.half[axis];
  out.point = box.center + box.rotation * face;
  return true;
}

// Separating axis test: two boxes are apart exactly when their projections are disjoint on a face
// normal of either one or on a cross product of their edges. The axis with the least overlap
// becomes the normal.
bool BoxBoxContact(const WorldShape& A, const WorldShape& B, ShapeContact& out) {
  const glm::mat3 ra = glm::mat3_cast(A.rotation), rb = glm::mat3_cast(B.rotation);
  const Vector3 t = A.center - B.center;
  Vector3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = ra[i];
  for (int i = 0; i < 3; ++i) axes[n++] = rb[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) axes[n++] = glm::cross(ra[i], rb[j]);
  float bestDepth = std::numeric_limits<float>::max();
  Vector3 bestAxis = math::kUp;
  for (int k = 0; k < n; ++k) {
    const float len2 = glm::dot(axes[k], axes[k]);
    if (len2 < 1e-8f) continue;  // parallel edges: a face axis covers it
    // Cross products are not unit length, and overlaps can be compared as distances only along
    // unit axes.
    const Vector3 l = axes[k] / std::sqrt(len2);
    float pa = 0.0f, pb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      pa += A.half[i] * std::abs(glm::dot(ra[i], l));
      pb += B.half[i] * std::abs(glm::dot(rb[i], l));
    }
    const float dist = glm::dot(t, l);
    // Half extents of 0.5 each with centres 0.8 apart along the axis overlap by 0.2. One negative
    // overlap proves a gap and ends the test.
    const float overlap = pa + pb - std::abs(dist);
    if (overlap < 0.0f) return false;
    // The strict comparison keeps the earlier axis on a tie, so face normals win over edge pairs.
    if (overlap < bestDepth) {
      bestDepth = overlap;
      bestAxis = dist >= 0.0f ? l : -l;
    }
  }
  out.normal = bestAxis;
  out.depth = bestDepth;
  out.point = ClosestOnBox(B, A.center);
  return true;
}

// Needs a unit d, since the quadratic's leading term is taken as 1. With the centre 5 ahead and
// radius 1, b is -5, cc is 24, disc is 1 and t is 4. From inside, the nearer root is negative, so
// the ray misses.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& d, float& t) {
  const Vector3 m = o - c;
  const float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
  if (cc > 0.0f && b > 0.0f) return false;
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f;
}

}  // namespace

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= kTiny) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

Aabb BoundsOf(const WorldShape& s) {
  if (s.kind == ShapeKind::Box) {
    const glm::mat3 r = glm::mat3_cast(s.rotation);
    // Each box axis adds its absolute reach to each world axis: half sizes (2, 1, 1) turned 90
    // degrees about z give extents (1, 2, 1).
    const Vector3 e = glm::abs(r[0]) * s.half.x + glm::abs(r[1]) * s.half.y + glm::abs(r[2]) * s.half.z;
    return {s.center - e, s.center + e};
  }
  const Vector3 r(s.radius);
  return {glm::min(s.a, s.b) - r, glm::max(s.a, s.b) + r};
}

bool ShapesContact(const WorldShape& first, const WorldShape& second, ShapeContact& out) {
  const bool boxA = first.kind == ShapeKind::Box, boxB = second.kind == ShapeKind::Box;
  if (boxA && boxB) return BoxBoxContact(first, second, out);
  if (!boxA && !boxB) return RoundedContact(first.a, first.b, first.radius, second.a, second.b, second.radius, out);
  if (boxB) return RoundedBoxContact(first.a, first.b, first.radius, second, out);
  if (!RoundedBoxContact(second.a, second.b, second.radius, first, out)) return false;
  // Seen from the box's side: flip, and put the point on the rounded shape.
  out.point -= out.normal * out.depth;
  out.normal = -out.normal;
  return true;
}

bool ShapesOverlap(const WorldShape& first, const WorldShape& second) {
  if (first.kind != ShapeKind::Box && second.kind != ShapeKind::Box) {
    Vector3 c1, c2;
    // Two spheres need no segment solve, as their cores are single points.
    if (first.a == first.b && second.a == second.b) {
      c1 = first.a;
      c2 = second.a;
    } else {
      ClosestSegmentSegment(first.a, first.b, second.a, second.b, c1, c2);
    }
    const float reach = first.radius + second.radius;
    return glm::dot(c1 - c2, c1 - c2) <= reach * reach;
  }
  ShapeContact unused;
  return ShapesContact(first, second, unused);
}

bool SphereOverlapsShape(const WorldShape& s, const Vector3& center, float radius) {
  switch (s.kind) {
    case ShapeKind::Sphere: {
      const float reach = s.radius + radius;
      return glm::dot(s.a - center, s.a - center) <= reach * reach;
    }
    case ShapeKind::Capsule: {
      const Vector3 q = ClosestPointOnSegment(center, s.a, s.b);
      const float reach = s.radius + radius;
      return glm::dot(q - center, q - center) <= reach * reach;
    }
    case ShapeKind::Box: {
      // A centre inside the box is its own nearest point, so the distance is 0 and the test
      // passes.
      const Vector3 q = ClosestOnBox(s, center);
      return glm::dot(q - center, q - center) <= radius * radius;
    }
  }
  return false;
}

Vector3 ClosestPointOnShape(const WorldShape& s, const Vector3& p) {
  if (s.kind == ShapeKind::Box) return ClosestOnBox(s, p);
  const Vector3 core = ClosestPointOnSegment(p, s.a, s.b);
  const Vector3 d = p - core;
  const float len2 = glm::dot(d, d);
  // Points inside are their own answer. This return also catches a zero length before the division
  // below.
  if (len2 <= s.radius * s.radius) return p;
  return core + d * (s.radius / std::sqrt(len2));
}

bool RayShape(const WorldShape& s, const Vector3& o, const Vector3& d, float maxDistance, float& t, Vector3& normal) {
  float hit = std::numeric_limits<float>::max();
  switch (s.kind) {
    case ShapeKind::Sphere: {
      if (!RaySphere(s.a, s.radius, o, d, hit)) return false;
      normal = glm::normalize(o + d * hit - s.a);
      break;
    }
    case ShapeKind::Capsule: {
      const Vector3 inside = ClosestPointOnSegment(o, s.a, s.b);
      // The end spheres alone would not notice a start in the middle of a long capsule, so
      // starting inside is ruled out first.
      if (glm::dot(o - inside, o - inside) <= s.radius * s.radius) return false;
      const Vector3 axis = s.b - s.a;
      const float axisLen2 = glm::dot(axis, axis);
      bool any = false;
      if (axisLen2 > kTiny) {
        // The side: the ray against the infinite cylinder, kept between the ends.
        const Vector3 ax = axis / std::sqrt(axisLen2);
        const Vector3 m = o - s.a;
        // Removing the part along the axis leaves a circle test in the plane across it. dp is
        // shorter than d when the ray slants, so the quadratic keeps qa; when qa is near 0 the ray
        // runs along the axis and only the ends can be hit.
        const Vector3 dp = d - ax * glm::dot(d, ax), mp = m - ax * glm::dot(m, ax);
        const float qa = glm::dot(dp, dp), qb = glm::dot(dp, mp), qc = glm::dot(mp, mp) - s.radius * s.radius;
        if (qa > kTiny) {
          const float disc = qb * qb - qa * qc;
          if (disc >= 0.0f) {
            const float tc = (-qb - std::sqrt(disc)) / qa;
            const float along = glm::dot(m + d * tc, ax);
            // A hit past either end lies on the infinite cylinder but not on the capsule, so it is
            // left to the end spheres.
            if (tc >= 0.0f && along >= 0.0f && along * along <= axisLen2) {
              hit = tc;
              any = true;
            }
          }
        }
      }
      for (const Vector3& end : {s.a, s.b}) {
        float te;
        // The nearest of the side and both ends is where the ray enters.
        if (RaySphere(end, s.radius, o, d, te) && te < hit) {
          hit = te;
          any = true;
        }
      }
      if (!any) return false;
      const Vector3 p = o + d * hit;
      normal = glm::normalize(p - ClosestPointOnSegment(p, s.a, s.b));
      break;
    }
    case ShapeKind::Box: {
      const Quaternion inv = glm::inverse(s.rotation);
      const Vector3 lo = inv * (o - s.center), ld = inv * d;
      // The ray is cut against the three pairs of faces in the box's frame: tmin is the latest
      // entry, tmax the earliest exit. Starting tmin at 0 rejects a box behind the origin, whose
      // exit is negative.
      float tmin = 0.0f, tmax = std::numeric_limits<float>::max();
      int axis = -1;
      float sign = 1.0f;
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(lo[i]) > s.half[i]) inside = false;
        // A ray parallel to these faces either misses outright or is not limited by them, and
        // dividing by ld would blow up.
        if (std::abs(ld[i]) < 1e-12f) {
          if (std::abs(lo[i]) > s.half[i]) return false;
          continue;
        }
        float t1 = (-s.half[i] - lo[i]) / ld[i], t2 = (s.half[i] - lo[i]) / ld[i];
        float faceSign = -1.0f;
        // With half size 1, a start at 3 and direction -1, t1 is 4 and t2 is 2; the swap makes 2
        // the entry, through the positive face.
        if (t1 > t2) std::swap(t1, t2), faceSign = 1.0f;
        if (t1 > tmin) tmin = t1, axis = i, sign = faceSign;
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (inside || axis < 0) return false;
      hit = tmin;
      Vector3 n(0.0f);
      n[axis] = sign;
      normal = s.rotation * n;
      break;
    }
  }
  // By now normal may already be written, while t is set only for a hit within range.
  if (hit > maxDistance) return false;
  t = hit;
  return true;
}

}  // namespace engine::detail
