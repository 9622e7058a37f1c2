#pragma once
// The visible pose of a model: how far an animated body bends, leans and opens
// its jaw this frame, read off its animator, and the model's vertices moved to
// match. The renderer draws `ApplyPose`'s output in place of the mesh's own
// positions; headless runs never need it.

#include <vector>

#include "platform/math.h"
#include "platform/rendering/mesh.h"

namespace engine {

class GameObject;

struct MeshPose {
  float bend = 0.0f;  // sideways bend of the body, -1 (left) to 1 (right)
  float tilt = 0.0f;  // lean about the forward axis, -1 to 1
  float jaw = 0.0f;   // 0 shut to 1 wide open
  bool IsRest() const { return bend == 0.0f && tilt == 0.0f && jaw == 0.0f; }
};

// The pose of the animator on `object` or its nearest parent; the rest pose
// when there is none.
MeshPose PoseOf(const GameObject& object);

// `mesh`'s positions and normals moved by `pose`, into `positions` and
// `normals` (resized to the mesh's vertex count).
void ApplyPose(const Mesh& mesh, const MeshPose& pose, std::vector<Vector3>& positions, std::vector<Vector3>& normals);

}  // namespace engine
