#pragma once
// Mesh: triangles for a mesh renderer, loaded once per run from a model file
// (or built from parameters) and shared by every renderer that names it.
//
// Positions and normals are in the model's own space, +Z forward, +Y up, one
// unit roughly one metre. `parts` split the index list into named pieces (a
// jaw, a tail) so that a pose can move them on their own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bounds.h"
#include "platform/math.h"

namespace engine {

struct MeshPart {
  std::string name;
  uint32_t firstIndex = 0;  // into `indices`
  uint32_t indexCount = 0;
};

struct Mesh {
  std::string name;  // the asset path or builder name it was made from
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;   // one per position
  std::vector<Vector2> uvs;       // empty or one per position
  std::vector<uint32_t> indices;  // triangles
  std::vector<MeshPart> parts;    // empty: one part holding every index
  Bounds bounds;                  // around `positions`
};

}  // namespace engine
