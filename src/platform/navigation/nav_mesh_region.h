#pragma once
// NavMeshRegion: one convex walkable region, placed by the level designer.
// While enabled it is part of the NavMesh, with its corners taken in world
// space when it is enabled (regions do not follow their object afterwards).

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class NavMeshRegion : public Behaviour {
 public:
  NavMeshRegion() = default;
  const char* TypeName() const override { return "NavMeshRegion"; }

  std::vector<Vector3> corners;  // convex outline in the object's local space; empty: a rectangle of `size`
  Vector2 size{10.0f, 10.0f};    // local x and z extent of the rectangle used when `corners` is empty

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _regionId = -1;
};

}  // namespace engine
