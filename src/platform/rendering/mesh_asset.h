#pragma once
// Mesh assets: the `mesh` field of a mesh renderer names either a Wavefront OBJ
// file under assets/ ("models/shark_form0.obj") or a mesh built from
// parameters ("builtin/box"). Each name is loaded once per run and shared by
// every renderer that names it, copies included.
//
// Built-in meshes, all centred on the origin, one unit one metre:
//   builtin/box     a 1 m cube (the box a renderer without a mesh draws)
//   builtin/plane   a 1 m square in the XZ plane, facing +Y
//   builtin/sphere  a sphere 1 m across
//
// OBJ files: triangles or polygons (split into triangles), positions, optional
// normals (computed, smooth, where a face gives none) and texture coordinates;
// material files are not read. Each group or object ("g jaw", "o tail") becomes
// a named part of the mesh, so that a pose can move it on its own.

#include <memory>
#include <string>

#include "platform/rendering/mesh.h"

namespace engine {

class MeshRenderer;
class Object;
class SkinnedMeshRenderer;

// Names that start with this are built in code, not read from a file.
inline constexpr const char kBuiltinMeshPrefix[] = "builtin/";

// The mesh named `name`, loaded on first use and shared from then on; null with
// the reason in `error` when there is no such built-in mesh, the path leaves
// the assets folder, or the file cannot be read or holds no triangles. The
// first failure of a name is logged, naming `context` (the renderer asking).
std::shared_ptr<const Mesh> LoadMesh(const std::string& name, std::string& error, const Object* context = nullptr);

// A mesh from OBJ text; null with the reason (line and what is wrong) in
// `error`. `name` becomes the mesh's name.
std::shared_ptr<Mesh> ParseObjMesh(const std::string& text, const std::string& name, std::string& error);

// What an OBJ file may hold, far past any model of the game (a few hundred
// vertices), so that a file under the read limit cannot take seconds and
// gigabytes: positions, normals and texture coordinates (each), faces (lines
// and points too), their corners, and groups (g, o and usemtl lines).
inline constexpr size_t kMaxObjVertices = 100000;
inline constexpr size_t kMaxObjFaces = 100000;
inline constexpr size_t kMaxObjCorners = 400000;
inline constexpr size_t kMaxObjGroups = 50000;

// The built-in mesh `name` ("builtin/box"), or null.
std::shared_ptr<Mesh> MakeBuiltinMesh(const std::string& name);

// Gives the renderer the mesh named `name`: it sets `mesh`, `sharedMesh` and
// `localBounds` (to the mesh's box). An empty name clears the mesh. A mesh
// that cannot be loaded is logged once per run and leaves `sharedMesh` null,
// so that the renderer draws the box of its `localBounds`. Returns the reason
// it could not be loaded, empty when it could.
std::string SetMesh(MeshRenderer& renderer, const std::string& name);
std::string SetMesh(SkinnedMeshRenderer& renderer, const std::string& name);

}  // namespace engine
