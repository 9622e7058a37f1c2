/*
 * Turns the mesh name a renderer carries into shared, read-only triangles, either built from
 * parameters or read from OBJ text. A request passes from SetMesh through Attach to LoadMesh,
 * which looks in the engine's MeshCache before it builds or reads anything, and stores failures
 * there as well as meshes. OBJ text is first counted by ObjCensus, then handed to tinyobj, and its
 * faces are rebuilt into vertices, parts, normals and bounds. Errors travel back as strings beside
 * a null mesh, and only LoadMesh logs them.
 */
#include "platform/rendering/mesh_asset.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string_view>
#include <tuple>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/skinned_mesh_renderer.h"
#include "platform/serialization/scene_reading.h"

namespace engine {
namespace {

// Every mesh of a run, by name, and the reason for each that failed: a name is
// read (and a failure logged) once, however many renderers and copies name it.
class MeshCache final : public EngineSystem {
 public:
  // What one name or path came to: a mesh with an empty error, or a null mesh with the reason it
  // was refused.
  struct Entry {
    std::shared_ptr<const Mesh> mesh;
    std::string error;
  };
  std::map<std::string, Entry> entries;  // by the name as renderers give it
  std::map<std::string, Entry> files;    // by the normalised path, so that two spellings share one mesh
};
const SystemRegistration<MeshCache> kRegisterMeshCache(930);

// The box starts from the first position, not from the origin, so a model whose x runs from 2 to 5
// gets a box from 2 to 5 and not from 0 to 5. No positions give a zero-sized box at the origin.
Bounds BoundsOf(const std::vector<Vector3>& positions) {
  if (positions.empty()) return {};
  Vector3 lo = positions.front(), hi = positions.front();
  for (const Vector3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// --- built-in meshes --------------------------------------------------------------

void AddQuad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal) {
  // Taken before the corners go in, so the indices point at this quad's own four vertices: the
  // second quad of a mesh has base 4 and adds 4 5 6 and 4 6 7. Nothing checks the corner order
  // against `normal`; the caller must pass corners that run counter-clockwise around it.
  const auto base = static_cast<uint32_t>(m.positions.size());
  for (const Vector3& p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(normal);
  }
  for (const Vector2& uv : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) m.uvs.push_back(uv);
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// The faces share no vertices, since each corner needs a different normal on each of its three
// faces. That makes 24 vertices and 36 indices for 8 corners.
std::shared_ptr<Mesh> Box(float size) {
  auto m = std::make_shared<Mesh>();
  const float h = size * 0.5f;
  // Each face counter-clockwise seen from outside.
  AddQuad(*m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(*m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  AddQuad(*m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(*m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  AddQuad(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  AddQuad(*m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

std::shared_ptr<Mesh> Plane(float size) {
  auto m = std::make_shared<Mesh>();
  const float h = size * 0.5f;
  AddQuad(*m, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1, 0});
  return m;
}

// Rows of vertices run from the top pole to the bottom one, each row from +Z towards +X and round
// again. With 16 segments and 8 rings that is 9 rows of 17 vertices, 153 in all, and 224
// triangles.
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float polar = v * std::numbers::pi_v<float>;
    // The last column lies on the first but has u = 1 instead of 0; without it the final strip of
    // triangles would run the texture backwards from 15/16 to 0.
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float azimuth = u * 2.0f * std::numbers::pi_v<float>;
      const Vector3 n{std::sin(polar) * std::sin(azimuth), std::cos(polar), std::sin(polar) * std::cos(azimuth)};
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({u, 1.0f - v});
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // `a` is a vertex and `b` the one below it in the next row. In the top row `a` and `a + 1`
      // both sit at the pole, and in the bottom row `b` and `b + 1` do, so the triangle that would
      // have no area is left out there.
      const uint32_t a = r * row + s, b = a + row;
      if (r != 0) m->indices.insert(m->indices.end(), {a, b, a + 1});
      if (r + 1 != static_cast<uint32_t>(rings)) m->indices.insert(m->indices.end(), {a + 1, b, b + 1});
    }
  }
  return m;
}

// --- OBJ files ---------------------------------------------------------------------

// One corner of a face as the file gives it; corners equal in all four share a vertex.
using CornerKey = std::tuple<size_t, int, int, int>;  // part, position, normal, uv

// One template serves both renderer kinds, as it needs only their `mesh`, `sharedMesh` and
// `localBounds`. The name is stored even when loading fails, and `localBounds` then keeps its
// former value, which is the box drawn instead.
template <class R>
std::string Attach(R& renderer, const std::string& name) {
  renderer.mesh = name;
  if (name.empty()) {
    renderer.sharedMesh.reset();
    return {};
  }
  std::string error;
  std::shared_ptr<const Mesh> mesh = LoadMesh(name, error, &renderer);
  renderer.sharedMesh = mesh;
  if (mesh) renderer.localBounds = mesh->bounds;
  return error;
}

// What an OBJ text holds, counted before the reader builds any of it, and
// the face indices as they are written: the reader keeps them in 32 bits and
// would wrap 4294967298 round to 2.
class ObjCensus {
 public:
  // Why the text is refused, or "" when the reader may have it.
  std::string Check(std::string_view text) {
    // Reading stops at the first problem, so a huge file is given up as soon as it passes a limit.
    // A last line without a newline is still read: `end` becomes the text's size and `at` then
    // steps past it.
    size_t at = 0;
    while (at < text.size() && _problem.empty()) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      Line(text.substr(at, end - at));
      at = end + 1;
    }
    // Plain indices may name something further down the file, so they can be compared with the
    // totals only now. A file with 8 positions and a face "1 2 9" is refused with "a face names
    // position 9 of 8".
    if (!_problem.empty()) return _problem;
    for (int kind = 0; kind < 3; ++kind)
      if (_largest[kind] > _count[kind])
        return std::string("a face names ") + kWords[kind] + " " + _largestText[kind] + " of " +
               std::to_string(_count[kind]);
    return "";
  }

 private:
  static constexpr const char* kWords[3] = {"position", "texture coordinate", "normal"};

  // Cuts the next word off the front of `line`, which moves on for the caller; an empty result
  // means the line is used up. Carriage returns count as space, so Windows line ends do not stick
  // to the last corner.
  static std::string_view Word(std::string_view& line) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    size_t b = 0;
    while (b < line.size() && space(line[b])) ++b;
    size_t e = b;
    while (e < line.size() && !space(line[e])) ++e;
    const std::string_view word = line.substr(b, e - b);
    line.remove_prefix(e);
    return word;
  }

  void Line(std::string_view line) {
    const std::string_view head = Word(line);
    if (head == "v")
      Count(0, kMaxObjVertices, "positions");
    else if (head == "vt")
      Count(1, kMaxObjVertices, "texture coordinates");
    else if (head == "vn")
      Count(2, kMaxObjVertices, "normals");
    else if (head == "g" || head == "o" || head == "usemtl")
      Bound(++_groups, kMaxObjGroups, "groups");
    else if (head == "f" || head == "l" || head == "p")
      Element(line);
  }

  void Count(int kind, size_t limit, const char* what) { Bound(++_count[kind], limit, what); }

  // The count arrives already raised, so a file may hold exactly the limit and is refused at one
  // more. An earlier problem is kept, not overwritten.
  void Bound(size_t count, size_t limit, const char* what) {
    if (count > limit && _problem.empty())
      _problem = std::string("holds more than ") + std::to_string(limit) + " " + what;
  }

  void Element(std::string_view corners) {
    Bound(++_faces, kMaxObjFaces, "faces");
    for (std::string_view corner = Word(corners); !corner.empty() && _problem.empty(); corner = Word(corners)) {
      Bound(++_corners, kMaxObjCorners, "face corners");
      // A corner is position/texture coordinate/normal, the same order as `kWords` and `_count`.
      // For "3//7" the passes see "3", then an empty word that Index ignores, then "7" as the
      // normal.
      for (int kind = 0; kind < 3 && !corner.empty(); ++kind) {
        const size_t slash = corner.find('/');
        Index(kind, corner.substr(0, slash));
        corner = slash == std::string_view::npos ? std::string_view() : corner.substr(slash + 1);
      }
    }
  }

  // A whole number as written; a relative one (-1: the last so far) is
  // checked against what came before it, the others once the file is read.
  void Index(int kind, std::string_view written) {
    const bool relative = !written.empty() && written.front() == '-';
    const std::string_view digits = relative ? written.substr(1) : written;
    // Words that are not whole numbers are left for the reader to judge; only the range of real
    // numbers matters here.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return;
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too long for 64 bits becomes the largest value, so it still exceeds every count and
    // is refused instead of slipping through.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) value = UINT64_MAX;
    if (relative) {
      // This cannot wait for the totals: -3 after only two positions is wrong even if more
      // positions follow.
      if (value > _count[kind] && _problem.empty())
        _problem = std::string("a face names ") + kWords[kind] + " " + std::string(written) + " with only " +
                   std::to_string(_count[kind]) + " before it";
      return;
    }
    if (value > _largest[kind]) {
      _largest[kind] = value;
      // The text is kept as written so that the message can quote the number as it stands in the
      // file.
      _largestText[kind] = std::string(written);
    }
  }

  size_t _count[3] = {0, 0, 0};  // positions, texture coordinates, normals
  uint64_t _largest[3] = {0, 0, 0};
  std::string _largestText[3];
  size_t _faces = 0, _corners = 0, _groups = 0;
  std::string _problem;
};

}  // namespace

// Builds a new mesh on every call; sharing one per name is LoadMesh's work. `parts` stays empty,
// which stands for one part holding every index.
std::shared_ptr<Mesh> MakeBuiltinMesh(const std::string& name) {
  std::shared_ptr<Mesh> m;
  if (name == "builtin/box")
    m = Box(1.0f);
  else if (name == "builtin/plane")
    m = Plane(1.0f);
  else if (name == "builtin/sphere")
    m = Sphere(0.5f, 16, 8);
  if (!m) return nullptr;
  m->name = name;
  m->bounds = BoundsOf(m->positions);
  return m;
}

std::shared_ptr<Mesh> ParseObjMesh(const std::string& text, const std::string& name, std::string& error) {
  // The census must come before the reader, which would otherwise build everything an oversized
  // text asks for and narrow its indices to 32 bits.
  if (std::string why = ObjCensus().Check(text); !why.empty()) {
    error = why;
    return nullptr;
  }
  tinyobj::ObjReaderConfig config;
  config.triangulate = true;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(text, std::string(), config)) {
    // Line ends are trimmed off the reader's message because LoadMesh puts it in the middle of a
    // log line.
    std::string why = reader.Error();
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
    error = why.empty() ? std::string("not a readable OBJ file") : why;
    return nullptr;
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  // The reader keeps flat number arrays, three per position or normal and two per texture
  // coordinate. The counts are signed so that comparing them with the reader's signed indices is
  // plain arithmetic.
  const auto positionCount = static_cast<int64_t>(attrib.vertices.size() / 3);
  const auto normalCount = static_cast<int64_t>(attrib.normals.size() / 3);
  const auto uvCount = static_cast<int64_t>(attrib.texcoords.size() / 2);
  auto at3 = [](const std::vector<tinyobj::real_t>& v, int i) {
    const auto k = static_cast<size_t>(i) * 3;
    return Vector3{v[k], v[k + 1], v[k + 2]};
  };

  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  // Gives each distinct corner its vertex number. The part is in the key, so parts never share a
  // vertex: ApplyPose moves a jaw by its vertices, and a shared one would drag the body along. It
  // also means computed normals are not smoothed across parts.
  std::map<CornerKey, uint32_t> vertexOf;
  // Runs parallel to `positions`; false marks the vertices whose normal is worked out after all
  // faces are read.
  std::vector<bool> hasNormal;
  bool anyUv = false;
  for (size_t s = 0; s < reader.GetShapes().size(); ++s) {
    const tinyobj::shape_t& shape = reader.GetShapes()[s];
    MeshPart part;
    part.name = shape.name;
    part.firstIndex = static_cast<uint32_t>(mesh->indices.size());
    size_t offset = 0;
    for (size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f) {
      const size_t corners = shape.mesh.num_face_vertices[f];
      // Checked before any corner is read, as the loop below indexes the reader's array without a
      // check of its own.
      if (offset + corners > shape.mesh.indices.size()) {
        error = "face " + std::to_string(f + 1) + " of '" + shape.name + "' runs past the end of its corners";
        return nullptr;
      }
      // Holds the face's vertex numbers in order. Four corners 5 6 7 8 become the triangles 5 6 7
      // and 5 7 8; a face with fewer than three corners adds none.
      std::vector<uint32_t> face;
      for (size_t c = 0; c < corners; ++c) {
        const tinyobj::index_t& idx = shape.mesh.indices[offset + c];
        if (idx.vertex_index < 0 || idx.vertex_index >= positionCount) {
          error = "a face of '" + shape.name + "' names position " + std::to_string(idx.vertex_index + 1) + " of " +
                  std::to_string(positionCount);
          return nullptr;
        }
        // The reader gives -1 for a normal or texture coordinate the corner leaves out, so -1
        // passes here, while a position must be present.
        if (idx.normal_index >= normalCount || idx.texcoord_index >= uvCount || idx.normal_index < -1 ||
            idx.texcoord_index < -1) {
          error = "a face of '" + shape.name + "' names a normal or texture coordinate that is not there";
          return nullptr;
        }
        const CornerKey key{s, idx.vertex_index, idx.normal_index, idx.texcoord_index};
        // The number offered is the next free one and is used only if the corner is new; a known
        // corner gets its earlier number back and adds no vertex.
        auto [it, fresh] = vertexOf.try_emplace(key, static_cast<uint32_t>(mesh->positions.size()));
        if (fresh) {
          const Vector3 p = at3(attrib.vertices, idx.vertex_index);
          const Vector3 n = idx.normal_index >= 0 ? at3(attrib.normals, idx.normal_index) : Vector3{0.0f};
          // One NaN or infinity would spread into the bounds and into the summed normals of its
          // neighbours, so the whole file is refused.
          if (!Finite(p) || !Finite(n)) {
            error = "position " + std::to_string(idx.vertex_index + 1) + " or its normal is not a finite number";
            return nullptr;
          }
          mesh->positions.push_back(p);
          const float len = glm::length(n);
          mesh->normals.push_back(len > 0.0f ? n / len : Vector3{0.0f});
          // A normal of zero length counts as missing, since it has no direction, and is computed
          // below like the others.
          hasNormal.push_back(idx.normal_index >= 0 && len > 0.0f);
          Vector2 uv{0.0f};
          if (idx.texcoord_index >= 0) {
            const auto k = static_cast<size_t>(idx.texcoord_index) * 2;
            uv = {attrib.texcoords[k], attrib.texcoords[k + 1]};
            anyUv = true;
          }
          // Each vertex gets an entry, zero where the corner names none, to keep `uvs` in step
          // with `positions`. If no corner named one, the whole list is cleared later.
          mesh->uvs.push_back(uv);
        }
        face.push_back(it->second);
      }
      offset += corners;
      // The reader splits polygons already; a fan covers whatever it left whole.
      for (size_t c = 2; c < face.size(); ++c)
        mesh->indices.insert(mesh->indices.end(), {face[0], face[c - 1], face[c]});
    }
    part.indexCount = static_cast<uint32_t>(mesh->indices.size()) - part.firstIndex;
    // A group that gave no triangles gets no part, so every listed part covers at least one
    // triangle.
    if (part.indexCount > 0) mesh->parts.push_back(std::move(part));
  }
  if (mesh->indices.empty()) {
    error = "holds no triangles";
    return nullptr;
  }
  if (!anyUv) mesh->uvs.clear();

  // Smooth normals for the corners the file gave none: each face adds its
  // normal, weighted by its area, to its corners.
  std::vector<Vector3> sum(mesh->positions.size(), Vector3{0.0f});
  // The cross product is left unnormalised, as its length is twice the triangle's area and so
  // serves as the weight: corners (0,0,0), (2,0,0), (0,3,0) give (0,0,6) for an area of 3.
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    const Vector3 n = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
    for (uint32_t v : {a, b, c}) sum[v] += n;
  }
  for (size_t v = 0; v < mesh->positions.size(); ++v) {
    if (hasNormal[v]) continue;
    const float len = glm::length(sum[v]);
    // Triangles without area, or ones that cancel out, leave no direction to divide by; such a
    // vertex gets straight up, so its normal still has length one.
    mesh->normals[v] = len > 0.0f && std::isfinite(len) ? sum[v] / len : Vector3{0.0f, 1.0f, 0.0f};
  }
  // One part holding everything says nothing the empty list does not.
  if (mesh->parts.size() == 1 && mesh->parts.front().name.empty()) mesh->parts.clear();
  mesh->bounds = BoundsOf(mesh->positions);
  return mesh;
}

std::shared_ptr<const Mesh> LoadMesh(const std::string& name, std::string& error, const Object* context) {
  MeshCache& cache = Engine::Get().System<MeshCache>();
  // A name that failed before also ends here, with a null mesh and its old reason, and is not
  // logged again.
  if (auto it = cache.entries.find(name); it != cache.entries.end()) {
    error = it->second.error;
    return it->second.mesh;
  }
  MeshCache::Entry entry;
  if (name.starts_with(kBuiltinMeshPrefix)) {
    entry.mesh = MakeBuiltinMesh(name);
    if (!entry.mesh)
      entry.error = "no built-in mesh '" + name + "' (there are builtin/box, builtin/plane, builtin/sphere)";
  } else {
    std::string path;
    try {
      // The name is wrapped as a JSON value because the scene reader's path check takes one. If
      // the check throws, `path` stays empty, and both the file cache and the read are skipped.
      path = scene_files::AssetRelativePath(scene_files::json(name), "");
    } catch (const scene_files::LoadError& e) {
      entry.error = e.reason;
    }
    // Another spelling of a path already tried takes that result, good or bad, and is remembered
    // under its own name too. It returns before the log call, so a bad file is reported once and
    // not once per spelling.
    if (auto known = cache.files.find(path); !path.empty() && known != cache.files.end()) {
      entry = known->second;
      error = entry.error;
      return cache.entries.emplace(name, std::move(entry)).first->second.mesh;
    }
    if (!path.empty()) {
      std::string text;
      const ReadResult read = ReadRegularFile(Engine::Get().AssetPath(path), kMaxSceneFileBytes, text);
      if (!read.ok()) {
        entry.error = path + " cannot be read" + (read.status == ReadStatus::Missing ? "" : ": " + read.reason);
      } else {
        std::string why;
        entry.mesh = ParseObjMesh(text, path, why);
        if (!entry.mesh) entry.error = path + ": " + why;
      }
      // Stored by copy, since `entry` is still needed for the name below. Failures are stored too,
      // so a missing or broken file is not read again during the run.
      cache.files.emplace(path, entry);
    }
  }
  if (!entry.mesh) {
    // A null context, or one that is not a component, gives null here, and the message then leaves
    // out who asked.
    const auto* component = dynamic_cast<const Component*>(context);
    const std::string asker = component ? " (named by " + component->gameObject().name() + ")" : "";
    Debug::LogError("Mesh '" + name + "' is refused" + asker + ": " + entry.error + "; its renderers draw a box",
                    context);
  }
  // The reason must be copied out before the next line moves `entry` into the cache.
  error = entry.error;
  return cache.entries.emplace(name, std::move(entry)).first->second.mesh;
}

std::string SetMesh(MeshRenderer& renderer, const std::string& name) { return Attach(renderer, name); }
std::string SetMesh(SkinnedMeshRenderer& renderer, const std::string& name) { return Attach(renderer, name); }

}  // namespace engine
