/*
 * Registers a convex outline with the NavigationWorld on enable and withdraws it by the stored id
 * on disable.
 */
#include "platform/navigation/nav_mesh_region.h"

#include "platform/navigation/navigation_world.h"
#include "platform/transform.h"

namespace engine {

void NavMeshRegion::OnEnable() {
  NavigationWorld* world = NavigationWorld::Current();
  if (!world) return;
  std::vector<Vector3> local = corners;
  // size.y runs along local z: the default 10 by 10 gives corners at -5 and 5 on both axes.
  if (local.empty()) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    local = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
  }
  std::vector<Vector3> world3;
  world3.reserve(local.size());
  for (const Vector3& c : local) world3.push_back(transform().TransformPoint(c));
  _regionId = world->AddRegion(world3);
}

void NavMeshRegion::OnDisable() {
  if (NavigationWorld* world = NavigationWorld::Current()) world->RemoveRegion(_regionId);
  _regionId = -1;
}

}  // namespace engine
