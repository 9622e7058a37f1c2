#include "app/desktop/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/camera/camera.h"
#include "platform/camera/view_frustum.h"
#include "platform/game_object.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_pose.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/particle_system.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/skinned_mesh_renderer.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/rendering/texture.h"
#include "platform/scene.h"

namespace app::desktop {

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Nothing below the first line needs more than GLSL ES 3.00 has.
#ifdef __EMSCRIPTEN__
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\n";
#else
constexpr const char* kVersion = "#version 330 core\n";
#endif

// Locations 0 to 2 advance per vertex and 3 to 9 per instance; both sets must match the pointers
// set in Upload. In the outline pass the push is divided by the model's scale because `turn`
// multiplies it back in: with scale 2 and a rim of 0.15, the local step is 0.075 and the world
// step 0.15. A vertex level with the centre on some axis has sign 0 there and does not move along
// it.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColour;
layout(location = 8) in vec4 iOutline;
layout(location = 9) in vec4 iUvTransform;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform float uOutlinePass;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  mat3 turn = mat3(model);
  vNormal = turn * aNormal;
  vColour = iColour;
  if (uOutlinePass > 0.5) {
    // The hull grows by the same world width on every side: each vertex moves
    // away from the centre along the axes it lies out on. A vertex's move only
    // depends on where it is, so faces that share it stay joined.
    vec3 scale = vec3(length(turn[0]), length(turn[1]), length(turn[2]));
    vec3 away = sign(aPosition - uCentre);
    world.xyz += turn * (away * iOutline.w / max(scale, vec3(1e-6)));
    vColour = vec4(iOutline.rgb, 1.0);
  }
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
  gl_Position = uViewProjection * world;
}
)";

// The model matrix may stretch the normal, so it is divided by its length here; a normal of almost
// no length gets full light instead of a division by zero. In round mode, alpha falls with the
// square of the distance from the middle: at uv (0.75, 0.5) r is 0.5 and alpha is multiplied by
// 0.75.
constexpr const char* kFragmentShader = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
uniform float uLit;
uniform float uUseTexture;
uniform float uRound;
uniform vec3 uLightDir;
uniform float uAmbient;
uniform sampler2D uTexture;
out vec4 oColour;
void main() {
  vec4 base = vColour;
  if (uUseTexture > 0.5) base *= texture(uTexture, vUv);
  if (uRound > 0.5) {
    // A soft disc: bubbles and spray, not squares.
    float r = length(vUv - vec2(0.5)) * 2.0;
    if (r > 1.0) discard;
    base.a *= 1.0 - r * r;
  }
  if (uLit > 0.5) {
    float len = length(vNormal);
    float light = len > 1e-5 ? max(dot(vNormal / len, -uLightDir), 0.0) : 1.0;
    base.rgb *= uAmbient + (1.0 - uAmbient) * light;
  }
  oColour = base;
}
)";

// The sun: high, a little behind the player's back and to the left.
const Vector3 kLightDirection = glm::normalize(Vector3(0.35f, -1.0f, 0.45f));
// The share of light that a face turned away from the sun still gets. A face whose normal has a
// cosine of 0.5 to the light ends up at 0.45 + 0.55 * 0.5 = 0.725 of its colour.
constexpr float kAmbient = 0.45f;
// A material's _OutlineWidth of 1 draws a rim this many world units wide.
constexpr float kOutlineUnit = 0.2f;
// How far past its box a rim of `width` can reach: the hull grows along up to three axes at once.
float RimReach(float width) { return width * kOutlineUnit * std::sqrt(3.0f); }
// The game's rims are 0.75 wide at most.
constexpr float kUsualRimWidth = 1.0f;
// With no water of its own, a level floats on a sea at height 0 over a floor this deep.
constexpr float kSeaLevel = 0.0f;
constexpr float kFloorDepth = 6.0f;
// The alpha lets the floor plane show through. This colour also clears the screen when there is no
// camera to draw.
const Color kSeaSurface{0.12f, 0.50f, 0.78f, 0.55f};
const Color kSeaFloor{0.10f, 0.36f, 0.44f, 1.0f};
// Renderers without a material.
const Color kUnpainted{0.62f, 0.64f, 0.66f, 1.0f};
// Billboards per system at most: past this a splash looks no different.
constexpr int kMaxBillboards = 256;
// Pose values are rounded to this many steps per unit, so that a school of
// fish swimming in step shares one bent copy of the fish.
constexpr float kPoseSteps = 8.0f;
// Checked once at the start of Collect, so a single pass may go over it. One mesh alone can have
// 17 * 17 * 17 rounded poses, which is why a limit is needed.
constexpr size_t kMaxPosedCopies = 512;

// Returns 0 and fills `why` on failure, with the shader already deleted; otherwise the caller owns
// the shader. The version line goes in as the first of two strings because GLSL wants it ahead of
// everything else, and GL joins the strings in order.
GLuint Compile(GLenum kind, const char* body, std::string& why) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[] = {kVersion, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    why = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Scales first, then turns, then moves. It is built from the world position, rotation and scale,
// so the result never shears.
Matrix4x4 ObjectMatrix(const engine::Transform& t) {
  return glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
         glm::scale(Matrix4x4(1.0f), t.lossyScale());
}

Vector4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A well-mixed 32-bit hash: the same particle gets the same direction every frame.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
// Maps the low 24 bits to 0..1, both ends included. A float holds every 24-bit integer exactly, so
// nothing is rounded before the division.
float Unit(uint32_t h) { return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff); }

// Eight floats per vertex in the order position, normal, uv: the layout Upload describes to GL,
// and the reason vertex counts are found as size / 8.
void AppendVertex(std::vector<float>& out, const Vector3& p, const Vector3& n, float u, float v) {
  out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

}  // namespace

// Init makes its buffers and meshes only after the program has linked, so without a program there
// is nothing to free. The GL context must still be current here.
WorldRenderer::~WorldRenderer() {
  if (!_program) return;
  for (auto& [key, entry] : _meshes) Release(entry.second);
  for (auto& [key, mesh] : _posed) Release(mesh);
  for (auto& [key, texture] : _textures) glDeleteTextures(1, &texture.name);
  Release(_box);
  Release(_quad);
  Release(_plane);
  glDeleteBuffers(1, &_instanceBuffer);
  glDeleteProgram(_program);
}

bool WorldRenderer::Init(std::string& why) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, why);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, why);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  _program = glCreateProgram();
  glAttachShader(_program, vs);
  glAttachShader(_program, fs);
  glLinkProgram(_program);
  // An attached shader is only marked for deletion and goes when the program does, so this is
  // right after a failed link too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(_program, sizeof log, nullptr, log);
    why = std::string("shader program: ") + log;
    glDeleteProgram(_program);
    // Zero tells the destructor that no GL objects were made.
    _program = 0;
    return false;
  }
  _uViewProjection = glGetUniformLocation(_program, "uViewProjection");
  _uOutlinePass = glGetUniformLocation(_program, "uOutlinePass");
  _uLit = glGetUniformLocation(_program, "uLit");
  _uUseTexture = glGetUniformLocation(_program, "uUseTexture");
  _uLightDir = glGetUniformLocation(_program, "uLightDir");
  _uAmbient = glGetUniformLocation(_program, "uAmbient");
  _uTexture = glGetUniformLocation(_program, "uTexture");
  _uCentre = glGetUniformLocation(_program, "uCentre");
  _uRound = glGetUniformLocation(_program, "uRound");
  // Must come before the first Upload, which records this buffer in every vertex array it builds.
  glGenBuffers(1, &_instanceBuffer);
  // Starts at 0.2 * sqrt(3), about 0.35 world units, so that rims of usual width are not cut off
  // at the screen's edge in the very first frame.
  _rimReach = RimReach(kUsualRimWidth);

  // The stand-in box of a renderer without a mesh: a unit cube, a flat normal per face.
  std::vector<float> v;
  std::vector<uint32_t> idx;
  for (int axis = 0; axis < 3; ++axis)
    for (int side = -1; side <= 1; side += 2) {
      Vector3 n(0.0f);
      n[axis] = static_cast<float>(side);
      const Vector3 a = n * 0.5f;
      Vector3 u(0.0f), w(0.0f);
      // u and w are half edges along the two other axes: for the x faces, u runs along y and w
      // along z. The corners run the same way round for both sides, so the two faces of a pair do
      // not both wind outwards; that is fine only while face culling stays off, as DrawCamera sets
      // it.
      u[(axis + 1) % 3] = 0.5f;
      w[(axis + 2) % 3] = 0.5f;
      // Each face has its own four vertices, since the corners of a cube need a different normal
      // per face. The second face starts at 32 / 8 = 4; in all there are 24 vertices and 36
      // indices.
      const uint32_t first = static_cast<uint32_t>(v.size() / 8);
      AppendVertex(v, a - u - w, n, 0, 0);
      AppendVertex(v, a + u - w, n, 1, 0);
      AppendVertex(v, a + u + w, n, 1, 1);
      AppendVertex(v, a - u + w, n, 0, 1);
      idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
  _box = Upload(v, idx, Vector3(0.0f), false);
  // A quad facing -z (towards a camera that looks along +z): sprites and billboards.
  v.clear();
  const Vector3 back{0.0f, 0.0f, -1.0f};
  AppendVertex(v, {-0.5f, -0.5f, 0.0f}, back, 0, 0);
  AppendVertex(v, {0.5f, -0.5f, 0.0f}, back, 1, 0);
  AppendVertex(v, {0.5f, 0.5f, 0.0f}, back, 1, 1);
  AppendVertex(v, {-0.5f, 0.5f, 0.0f}, back, 0, 1);
  const std::vector<uint32_t> quad{0, 1, 2, 0, 2, 3};
  _quad = Upload(v, quad, Vector3(0.0f), false);
  // A level plane facing up: the sea's surface and floor.
  v.clear();
  const Vector3 up{0.0f, 1.0f, 0.0f};
  AppendVertex(v, {-0.5f, 0.0f, -0.5f}, up, 0, 0);
  AppendVertex(v, {0.5f, 0.0f, -0.5f}, up, 1, 0);
  AppendVertex(v, {0.5f, 0.0f, 0.5f}, up, 1, 1);
  AppendVertex(v, {-0.5f, 0.0f, 0.5f}, up, 0, 1);
  _plane = Upload(v, quad, Vector3(0.0f), false);
  return true;
}

// Builds a vertex array that holds everything a draw needs, so Submit only has to bind it and
// refill the instance buffer. The caller owns the result and gives it back through Release. An
// empty index list is allowed and makes a mesh that Submit skips.
WorldRenderer::GpuMesh WorldRenderer::Upload(const std::vector<float>& interleaved,
                                             const std::vector<uint32_t>& indices, const Vector3& centre,
                                             bool dynamic) {
  GpuMesh m;
  m.centre = centre;
  m.indexCount = static_cast<GLsizei>(indices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vertices);
  glGenBuffers(1, &m.indices);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it has to be made while `m.vao` is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  constexpr GLsizei kStride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(6 * sizeof(float)));
  // Each attribute pointer keeps the buffer bound at the time of the call. From here on the
  // attributes read from the shared instance buffer instead of the mesh's own vertices.
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  constexpr GLsizei kInstanceStride = sizeof(Instance);
  // Seven groups of four floats: the four model columns, colour, outline and uv transform.
  // Instance must keep its members in this order and tightly packed; the outline, for example, is
  // i = 5 and is read from byte 80.
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(i * 4 * sizeof(float))));
    glVertexAttribDivisor(3 + i, 1);
  }
  // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
  glBindVertexArray(0);
  return m;
}

void WorldRenderer::Release(GpuMesh& mesh) {
  glDeleteVertexArrays(1, &mesh.vao);
  glDeleteBuffers(1, &mesh.vertices);
  glDeleteBuffers(1, &mesh.indices);
  mesh = {};
}

// Returns the mesh as uploaded, or a bent copy of it when the object has a pose. The reference
// points into _meshes or _posed, and Collect stores its address in the batches. Mesh data is read
// when an entry is built, so later changes to an engine mesh do not reach a cached one.
const WorldRenderer::GpuMesh& WorldRenderer::MeshFor(const std::shared_ptr<const engine::Mesh>& mesh,
                                                     const engine::GameObject& object) {
  const engine::MeshPose pose = engine::PoseOf(object);
  // Missing normals become straight up and missing uvs zero, so short arrays are never read past
  // their end. With 4 positions, an index of 4 is already out of range and leaves the whole mesh
  // without indices.
  auto build = [&](const std::vector<Vector3>& positions, const std::vector<Vector3>& normals) {
    std::vector<float> v;
    v.reserve(positions.size() * 8);
    for (size_t i = 0; i < positions.size(); ++i) {
      const Vector3 n = i < normals.size() ? normals[i] : Vector3(0.0f, 1.0f, 0.0f);
      const engine::Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : engine::Vector2(0.0f);
      AppendVertex(v, positions[i], n, uv.x, uv.y);
    }
    // Indices past the vertices would read outside the buffer: such a mesh is drawn as nothing.
    for (uint32_t index : mesh->indices)
      if (index >= positions.size()) return Upload(v, {}, mesh->bounds.center, false);
    return Upload(v, mesh->indices, mesh->bounds.center, false);
  };
  if (pose.IsRest()) {
    auto it = _meshes.find(mesh.get());
    if (it == _meshes.end())
      it = _meshes.emplace(mesh.get(), std::make_pair(mesh, build(mesh->positions, mesh->normals))).first;
    return it->second.second;
  }
  // Gives a whole number from -8 to 8. A bend of 0.3 becomes 2.4, then 2, and is applied as 0.25.
  auto step = [](float value) { return static_cast<int>(std::lround(std::clamp(value, -1.0f, 1.0f) * kPoseSteps)); };
  const PoseKey key{mesh.get(), step(pose.bend), step(pose.tilt), step(pose.jaw)};
  auto it = _posed.find(key);
  if (it != _posed.end()) return it->second;
  // Posed copies point at their mesh by address: keep the mesh alive with them.
  if (_meshes.find(mesh.get()) == _meshes.end())
    _meshes.emplace(mesh.get(), std::make_pair(mesh, build(mesh->positions, mesh->normals)));
  // The pose is worked out again from the key, not taken from the object, so the shared copy does
  // not depend on which object asked for it first.
  engine::MeshPose rounded;
  rounded.bend = static_cast<float>(std::get<1>(key)) / kPoseSteps;
  rounded.tilt = static_cast<float>(std::get<2>(key)) / kPoseSteps;
  rounded.jaw = static_cast<float>(std::get<3>(key)) / kPoseSteps;
  std::vector<Vector3> positions, normals;
  engine::ApplyPose(*mesh, rounded, positions, normals);
  return _posed.emplace(key, build(positions, normals)).first->second;
}

// Returns the GL name of the picture, uploading it when it is new or has changed. 0 stands for no
// picture, and Submit then draws in plain colour.
GLuint WorldRenderer::TextureFor(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
  GpuTexture& gpu = _textures[texture.get()];
  const auto* applied = dynamic_cast<const engine::Texture2D*>(texture.get());
  // Render textures change whenever their camera draws; pictures when applied.
  const int version = applied ? applied->applyCount() : -2;
  // A Texture2D is uploaded again only when its apply count has moved. Any other kind has version
  // -2, which never counts as up to date, so its pixels are sent on every call.
  if (gpu.name && version == gpu.applied && version != -2) return gpu.name;
  if (!gpu.name) glGenTextures(1, &gpu.name);
  // Holding the texture keeps its address from being reused for another key. Draw looks for
  // entries where this is the last reference left.
  gpu.source = texture;
  gpu.applied = version;
  std::vector<uint8_t> rgba;
  rgba.reserve(texture->pixels().size() * 4);
  // Clamps before scaling, because a value outside 0..1 would wrap round in the byte: 0.5 gives
  // 128 and 1.7 gives 255.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (const Color& c : texture->pixels()) rgba.insert(rgba.end(), {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
  glBindTexture(GL_TEXTURE_2D, gpu.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  // GL's default minifying filter expects mipmaps; as none are uploaded, the texture would count
  // as incomplete without this line.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Repeating lets a material's texture scale tile the picture past the 0..1 range.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return gpu.name;
}

// Refills every batch for one camera. Each renderer in view ends up in exactly one of water,
// sprites or solid bodies, or is left out; particles and the open sea follow. The batches stay
// valid until the next call.
void WorldRenderer::Collect(const engine::Camera& camera, RenderStats& stats) {
  // A batch left empty last frame may name a mesh that is gone by now.
  std::erase_if(_opaque, [](const auto& entry) { return entry.second.instances.empty(); });
  // Emptied but not removed, so a batch used again keeps its memory. One that stays empty is
  // erased at the next call.
  for (auto& [key, batch] : _opaque) batch.instances.clear();
  if (_posed.size() >= kMaxPosedCopies) {
    // Batches may point at bent copies, so they go before the copies do. At this point nothing of
    // the current pass refers to either.
    _opaque.clear();
    for (auto& [k, m] : _posed) Release(m);
    _posed.clear();
  }
  _water.instances.clear();
  _floor.instances.clear();
  for (auto& [key, batch] : _sprites) batch.instances.clear();
  _particles.instances.clear();
  _sceneHasWater = false;
  const int waterLayer = engine::LayerMask::NameToLayer("Water");

  // Nothing is spent on what lies out of view; a rim is kept while it may still reach in.
  engine::GatherInView(engine::ViewFrustum(camera), _rimReach, _renderers);
  for (engine::Renderer* r : _renderers) {
    const engine::GameObject& go = r->gameObject();
    const std::shared_ptr<engine::Material> material = r->sharedMaterial();
    Instance instance;
    Color colour = kUnpainted;
    GLuint texture = 0;
    if (material) {
      if (material->HasProperty("_Color")) colour = material->GetColor("_Color");
      if (material->HasProperty("_MainTex")) texture = TextureFor(material->GetTexture("_MainTex"));
      if (material->HasProperty("_OutlineColor") && material->HasProperty("_OutlineWidth")) {
        const float width = material->GetFloat("_OutlineWidth");
        const Color rim = material->GetColor("_OutlineColor");
        if (width > 0.0f) instance.outline = {rim.r, rim.g, rim.b, width * kOutlineUnit};
        // The gathering for this pass is already done, so a wider rim widens the view test from
        // the next pass on. The reach only ever grows.
        _rimReach = std::max(_rimReach, RimReach(width));
      }
      const engine::Vector2 scale = material->mainTextureScale(), offset = material->mainTextureOffset();
      instance.uvTransform = {scale.x, scale.y, offset.x, offset.y};
    }
    // A fully transparent material draws nothing: markers a designer places
    // (spawn points) keep their renderer for the game's visibility tests only.
    if (material && colour.a <= 0.0f) continue;
    const Matrix4x4 object = ObjectMatrix(r->transform());
    // Stretches a unit cube over the renderer's local bounds: extents of (1, 2, 1) make a box of 2
    // by 4 by 2 around the bounds' centre.
    const Matrix4x4 box = object * glm::translate(Matrix4x4(1.0f), r->localBounds.center) *
                          glm::scale(Matrix4x4(1.0f), r->localBounds.extents * 2.0f);
    ++stats.objects;

    // A negative layer means that the project has no such layer; then only the shader's name can
    // mark water.
    const bool water = (waterLayer >= 0 && go.layer() == waterLayer) ||
                       (material && material->shader() && material->shader()->name() == "Custom/Water");
    if (water) {
      // Water is drawn as its bounding box, whatever its mesh. The flag also holds back the open
      // sea's surface and makes DrawCamera choose the box over the plane.
      _sceneHasWater = true;
      instance.model = box;
      instance.colour = ToVector(colour);
      _water.instances.push_back(instance);
      continue;
    }
    if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) {
      const Vector3 size = r->localBounds.extents * 2.0f;
      // The unit quad is sized by the bounds and mirrored by a negative scale: a sprite 2 wide
      // with flipX gets an x scale of -2. The mirrored quad stays visible because culling is off.
      instance.model = object * glm::translate(Matrix4x4(1.0f), r->localBounds.center) *
                       glm::scale(Matrix4x4(1.0f), Vector3(size.x * (sprite->flipX ? -1.0f : 1.0f),
                                                           size.y * (sprite->flipY ? -1.0f : 1.0f), 1.0f));
      // A sprite's picture is its own colour: without a material only the tint applies.
      const Color tint = sprite->color();
      instance.colour = (material ? ToVector(colour) : Vector4(1.0f)) * Vector4(tint.r, tint.g, tint.b, tint.a);
      instance.outline = Vector4(0.0f);
      Batch& batch = _sprites[texture];
      batch.mesh = &_quad;
      batch.texture = texture;
      batch.lit = false;
      batch.instances.push_back(instance);
      continue;
    }
    std::shared_ptr<const engine::Mesh> mesh;
    if (auto* m = dynamic_cast<engine::MeshRenderer*>(r)) mesh = m->sharedMesh;
    if (auto* m = dynamic_cast<engine::SkinnedMeshRenderer*>(r)) mesh = m->sharedMesh;
    const GpuMesh* gpu = &_box;
    if (mesh && !mesh->positions.empty()) {
      gpu = &MeshFor(mesh, go);
      instance.model = object;
    } else {
      instance.model = box;
    }
    instance.colour = ToVector(colour);
    // Renderers with the same mesh and picture share a batch and so a draw call. Colour, rim and
    // uv transform travel with each instance and do not split batches.
    Batch& batch = _opaque[{gpu, texture, true}];
    batch.mesh = gpu;
    batch.texture = texture;
    batch.instances.push_back(instance);
  }
  AddParticles(camera, stats);

  // The open sea around the camera, as far as it sees.
  const Vector3 eye = camera.transform().position();
  // The side of the sea's square, twice the far plane so that it reaches that far both ways: a far
  // plane of 1000 gives 2000. The limits keep the side between 20 and 8000.
  const float reach = std::min(std::max(camera.farClipPlane, 10.0f), 4000.0f) * 2.0f;
  Instance sea;
  sea.model = glm::translate(Matrix4x4(1.0f), Vector3(eye.x, kSeaLevel, eye.z)) *
              glm::scale(Matrix4x4(1.0f), Vector3(reach, 1.0f, reach));
  sea.colour = ToVector(kSeaSurface);
  if (!_sceneHasWater) _water.instances.push_back(sea);
  // The floor is added in every case; only the surface above depends on the scene having no water.
  sea.model = glm::translate(Matrix4x4(1.0f), Vector3(eye.x, kSeaLevel - kFloorDepth, eye.z)) *
              glm::scale(Matrix4x4(1.0f), Vector3(reach, 1.0f, reach));
  sea.colour = ToVector(kSeaFloor);
  _floor.instances.push_back(sea);
}

// Rebuilds each particle from the system's clock, its emission rate and a hash, so no particle is
// stored between frames. The one thing kept is a trail of where each system stood, from which the
// starting points are read.
void WorldRenderer::AddParticles(const engine::Camera& camera, RenderStats& stats) {
  // Counts passes, one per camera. A trail not stamped with the current number by the end belongs
  // to a system that was not drawn, and is dropped.
  ++_frame;
  const Vector3 right = camera.transform().right(), up = camera.transform().up(),
                forward = camera.transform().forward();
  for (engine::ParticleSystem* ps : engine::ParticleSystem::enabledSystems()) {
    if (!ps->isActiveAndEnabled()) continue;
    const int alive = std::min(ps->particleCount(), kMaxBillboards);
    if (alive <= 0) continue;
    const auto& m = ps->main;
    const float life = std::max(m.startLifetime, 1e-3f);
    // The engine keeps how many particles live, not where: each one is placed
    // from its emission time, flying out from the system along its own direction.
    const float rate = ps->rateOverTime > 0.0f ? ps->rateOverTime : static_cast<float>(alive) / life;
    const double t = std::max(0.0, static_cast<double>(ps->time()) - m.startDelay);
    // Number of the latest particle let go. At t = 3.27 and 10 per second it is 32, born at 3.2
    // and so 0.07 seconds old; the loop below counts back from it.
    const long long newest = static_cast<long long>(std::floor(t * rate));
    // Particles stay where they were let go: each starts from where the system
    // stood at its emission time, as far back as the longest life.
    Trail& trail = _trails[ps->GetInstanceID()];
    trail.seen = _frame;
    if (!trail.points.empty() && trail.points.back().first > t) trail.points.clear();  // played again
    // Times must not go down along the trail, since the search below relies on their order; that
    // is why a clock that has gone back empties it first.
    trail.points.emplace_back(t, ps->transform().position());
    while (trail.points.size() > 2 && trail.points[1].first < t - life) trail.points.pop_front();
    const uint32_t seed = Mix(static_cast<uint32_t>(ps->GetInstanceID()));
    for (int k = 0; k < alive; ++k) {
      const long long index = newest - k;
      const double born = static_cast<double>(index) / rate;
      const float age = static_cast<float>(t - born);
      if (age < 0.0f || age > life) continue;
      // Takes the first recorded position at or after the birth. With points at 1.00 and 1.02, a
      // particle born at 1.01 starts from the one at 1.02; one born before the whole trail starts
      // from its oldest point.
      auto from = std::lower_bound(trail.points.begin(), trail.points.end(), born,
                                   [](const std::pair<double, Vector3>& p, double when) { return p.first < when; });
      const Vector3 origin = from == trail.points.end() ? trail.points.back().second : from->second;
      // The particle's number goes into the hash, not its place in the loop, which shifts as new
      // ones appear. The system's seed keeps two systems from throwing the same pattern.
      const uint32_t h = Mix(seed ^ static_cast<uint32_t>(index * 2654435761ll));
      const float yaw = Unit(h) * 2.0f * engine::math::kPi, rise = Unit(Mix(h + 1));
      // The upward part is at least 0.3, so everything flies upwards: from about 17 degrees above
      // level at rise 0 to straight up at rise 1. It also means that the vector is never zero when
      // normalized.
      const Vector3 dir =
          glm::normalize(Vector3(std::cos(yaw) * (1.0f - rise), 0.3f + rise, std::sin(yaw) * (1.0f - rise)));
      const float fade = age / life;
      // Slows evenly to a stop at the end of life. With speed 4 and life 2, a particle has gone 3
      // units after one second and 4 after two.
      const Vector3 at = origin + dir * (m.startSpeed * age * (1.0f - 0.5f * fade));
      const float size = std::max(m.startSize * (1.0f - 0.5f * fade), 0.01f);
      Instance inst;
      // The camera's right and up axes become the quad's sides, so it squarely faces the view. The
      // third column has no effect on a quad whose z is 0.
      inst.model =
          Matrix4x4(Vector4(right * size, 0.0f), Vector4(up * size, 0.0f), Vector4(forward, 0.0f), Vector4(at, 1.0f));
      // Alpha starts at 0.6 of the start colour's and fades with the square of the life left:
      // halfway through, it is 0.15.
      inst.colour = ToVector(m.startColor) * Vector4(1.0f, 1.0f, 1.0f, 0.6f * (1.0f - fade) * (1.0f - fade));
      _particles.instances.push_back(inst);
      ++stats.particles;
    }
  }
  std::erase_if(_trails, [this](const auto& entry) { return entry.second.seen != _frame; });
}

// Draws one batch with the program and camera uniforms that DrawCamera has set. The outline pass
// draws only the instances that have a rim, in flat rim colour without light or picture.
void WorldRenderer::Submit(const Batch& batch, bool outlinePass, RenderStats& stats) {
  if (batch.instances.empty()) return;
  const GpuMesh& mesh = batch.mesh ? *batch.mesh : _box;
  if (mesh.indexCount == 0) return;
  const std::vector<Instance>* instances = &batch.instances;
  if (outlinePass) {
    _outlined.clear();
    for (const Instance& i : batch.instances)
      if (i.outline.w > 0.0f) _outlined.push_back(i);
    if (_outlined.empty()) return;
    instances = &_outlined;
  }
  glUniform1f(_uOutlinePass, outlinePass ? 1.0f : 0.0f);
  glUniform1f(_uLit, batch.lit && !outlinePass ? 1.0f : 0.0f);
  glUniform1f(_uUseTexture, batch.texture && !outlinePass ? 1.0f : 0.0f);
  glUniform3f(_uCentre, mesh.centre.x, mesh.centre.y, mesh.centre.z);
  glUniform1f(_uRound, batch.round ? 1.0f : 0.0f);
  glBindTexture(GL_TEXTURE_2D, batch.texture);
  // A vertex array does not restore the plain array buffer binding, so the instance buffer is
  // bound by hand for the glBufferData calls below.
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  glBindVertexArray(mesh.vao);
  // Without instancing, the same shader and layout are used with one instance per draw, so both
  // ways give the same picture and differ only in the number of calls.
  if (!_instancing) {
    for (const Instance& one : *instances) {
      glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &one, GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
      ++stats.drawCalls;
    }
    return;
  }
  // New storage is given on each call, so draws already queued keep the data they were issued
  // with.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances->size() * sizeof(Instance)), instances->data(),
               GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(instances->size()));
  ++stats.drawCalls;
}

// Sets all the GL state it relies on, as other drawing may have changed it since. The order of the
// passes matters: rims need the bodies' stencil marks, and see-through things need the depth of
// everything solid.
void WorldRenderer::DrawCamera(const engine::Camera& camera, RenderStats& stats) {
  Collect(camera, stats);
  const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  glUseProgram(_program);
  glUniformMatrix4fv(_uViewProjection, 1, GL_FALSE, &viewProjection[0][0]);
  glUniform3f(_uLightDir, kLightDirection.x, kLightDirection.y, kLightDirection.z);
  glUniform1f(_uAmbient, kAmbient);
  glUniform1i(_uTexture, 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Both sides of each triangle are drawn; the box, mirrored sprites and flipped scales depend on
  // it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_STENCIL_TEST);

  _floor.mesh = &_plane;
  // The floor leaves no stencil mark, otherwise rims would be missing wherever it lies behind
  // them.
  glStencilMask(0x00);
  Submit(_floor, false, stats);
  // Bodies mark their pixels, so that a hull drawn next shows only around them.
  glStencilFunc(GL_ALWAYS, 1, 0xff);
  // Only pixels that pass the depth test are marked, so a hidden part of a body leaves no mark of
  // its own.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilMask(0xff);
  for (const auto& [key, batch] : _opaque) Submit(batch, false, stats);
  // The marks do not tell bodies apart: a rim also stays hidden where it would cross another
  // body's visible pixels.
  glStencilFunc(GL_NOTEQUAL, 1, 0xff);
  glStencilMask(0x00);
  for (const auto& [key, batch] : _opaque) Submit(batch, true, stats);
  glDisable(GL_STENCIL_TEST);

  // See-through things last, without hiding what lies behind them.
  glDepthMask(GL_FALSE);
  // The open sea's matrix lays out a flat plane, while the scene's own water has box matrices.
  // Collect never mixes the two in one pass.
  _water.mesh = &_plane;
  if (_sceneHasWater) _water.mesh = &_box;
  _water.lit = false;
  Submit(_water, false, stats);
  for (const auto& [key, batch] : _sprites) Submit(batch, false, stats);
  _particles.mesh = &_quad;
  _particles.lit = false;
  _particles.texture = 0;
  _particles.round = true;
  Submit(_particles, false, stats);
  // Clearing depth obeys this mask too, so it must be open again before the next camera's clear.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Draws one frame into the bound framebuffer and returns its counts, summed over all cameras. An
// object seen by two cameras is counted twice.
RenderStats WorldRenderer::Draw(int width, int height) {
  RenderStats stats;
  // A picture nobody holds any more (a capture dropped by the game) leaves the GPU too.
  std::erase_if(_textures, [](auto& entry) {
    // A count of 1 means that only this cache still holds the picture.
    if (entry.second.source.use_count() > 1) return false;
    glDeleteTextures(1, &entry.second.name);
    return true;
  });
  std::vector<const engine::Camera*>& cameras = _cameras;
  cameras.clear();
  for (const auto& ref : engine::Camera::allCameras())
    if (const engine::Camera* c = ref.get(); c && c->isActiveAndEnabled() && !c->targetTexture) cameras.push_back(c);
  // Lower depth is drawn first and so ends up underneath. The stable sort keeps cameras of equal
  // depth in their listed order.
  if (cameras.size() > 1)
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  glViewport(0, 0, width, height);
  // Only the first camera's background is used, since colour is cleared once per frame.
  const Color clear = cameras.empty() ? kSeaSurface : cameras.front()->backgroundColor;
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  // Clears obey the write masks, and DrawCamera ends with the stencil mask at 0, so the masks are
  // opened first.
  glStencilMask(0xff);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  for (const engine::Camera* camera : cameras) {
    // Colour stays, so a later camera paints over the earlier ones. Depth starts afresh, or things
    // near the first camera could hide what the next one draws.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawCamera(*camera, stats);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  return stats;
}

}  // namespace app::desktop
