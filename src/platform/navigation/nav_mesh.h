#pragma once
// NavMesh: the walkable area of the level, made of convex regions on the water
// plane. Regions that share (part of) an edge are joined; a path runs through
// the regions that join the start to the goal and is pulled tight around the
// corners. Regions come from NavMeshRegion components or from code.

#include <vector>

#include "platform/math.h"

namespace engine {

enum class NavMeshPathStatus {
  PathComplete = 0,  // the path reaches the destination
  PathPartial = 1,   // the destination cannot be reached; the path ends at the nearest reachable point
  PathInvalid = 2,   // no path at all (no walkable area under the start)
};

struct NavMeshHit {
  Vector3 position{0.0f};  // the nearest walkable point, world units
  float distance = 0.0f;   // from the sampled point to it, world units
  bool hit = false;
};

struct NavMeshPath {
  std::vector<Vector3> corners;  // start, turning points, end
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // Adds a convex region (corners in world space, either winding; the height
  // is their mean y). Returns its id, or -1 (logged) for a region that is not
  // convex or has fewer than three distinct corners.
  static int AddRegion(const std::vector<Vector3>& corners);
  static void RemoveRegion(int id);
  static void Clear();
  static int regionCount();

  // The walkable point nearest to `source` within `maxDistance` world units.
  static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
  // A path from `from` to `to`; false when no path exists (status invalid).
  static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
};

}  // namespace engine
