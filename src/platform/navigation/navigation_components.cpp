// The navigation components that scene files name, with their designer fields.

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_region.h"
#include "platform/serialization/registry.h"

namespace engine {
namespace {

// Only the public tuning fields are visited; destination, path and waiting state are left out as
// runtime state. The strings are separate from the member names, so renaming a member does not
// change the name the visitor sees, and a newly added member stays unvisited until it gets a line
// here.
const ComponentRegistration<NavMeshAgent> kRegisterNavMeshAgent("NavMeshAgent", [](FieldVisitor& v, NavMeshAgent& a) {
  v.Field("speed", a.speed);
  v.Field("angularSpeed", a.angularSpeed);
  v.Field("acceleration", a.acceleration);
  v.Field("stoppingDistance", a.stoppingDistance);
  v.Field("autoBraking", a.autoBraking);
  v.Field("radius", a.radius);
  v.Field("baseOffset", a.baseOffset);
  v.Field("updatePosition", a.updatePosition);
  v.Field("updateRotation", a.updateRotation);
  v.Field("isStopped", a.isStopped);
});

// The private region id is not visited, so it stays out of the designer data.
const ComponentRegistration<NavMeshRegion> kRegisterNavMeshRegion("NavMeshRegion",
                                                                  [](FieldVisitor& v, NavMeshRegion& r) {
                                                                    v.Field("corners", r.corners);
                                                                    v.Field("size", r.size);
                                                                  });

}  // namespace
}  // namespace engine
