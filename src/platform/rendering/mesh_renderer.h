#pragma once
// MeshRenderer: draws a static mesh asset.

#include <string>

#include "platform/rendering/renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  const char* TypeName() const override { return "MeshRenderer"; }
  // Name of the mesh asset.
  std::string mesh;
};

}  // namespace engine
