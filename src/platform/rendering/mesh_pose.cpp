#include "platform/rendering/mesh_pose.h"

#include "platform/game_object.h"

namespace engine {

MeshPose PoseOf(const GameObject&) { return {}; }

void ApplyPose(const Mesh& mesh, const MeshPose&, std::vector<Vector3>& positions, std::vector<Vector3>& normals) {
  positions = mesh.positions;
  normals = mesh.normals;
}

}  // namespace engine
