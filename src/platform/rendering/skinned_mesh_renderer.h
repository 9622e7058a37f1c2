#pragma once
// SkinnedMeshRenderer: draws a mesh bent by a skeleton (shark bodies, humans).

#include <memory>
#include <string>

#include "platform/ref.h"
#include "platform/rendering/mesh.h"
#include "platform/rendering/renderer.h"
#include "platform/transform.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
 public:
  const char* TypeName() const override { return "SkinnedMeshRenderer"; }
  // Name of the mesh asset: an OBJ path under assets/ or "builtin/box" (see
  // mesh_asset.h); code changes it through SetMesh, which loads it.
  std::string mesh;
  // The mesh named by `mesh`, once loaded; null draws the unit box of `localBounds`.
  std::shared_ptr<const Mesh> sharedMesh;
  // The skeleton's top bone; may be empty.
  Ref<Transform> rootBone;
};

}  // namespace engine
