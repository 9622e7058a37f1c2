#pragma once
// MeshRenderer: draws a static mesh asset.

#include <memory>
#include <string>

#include "platform/rendering/mesh.h"
#include "platform/rendering/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  const char* TypeName() const override { return "MeshRenderer"; }
  // Name of the mesh asset: an OBJ path under assets/ or "builtin/box" (see
  // mesh_asset.h); code changes it through SetMesh, which loads it.
  std::string mesh;
  // The mesh named by `mesh`, once loaded; null draws the unit box of `localBounds`.
  std::shared_ptr<const Mesh> sharedMesh;
};

}  // namespace engine
