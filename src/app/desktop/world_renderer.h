#pragma once
// The 3D view of the level: every renderer a camera sees, lit by one sun, with
// the sea's floor and surface around it. Objects that share a mesh (and a
// texture) go to the GPU together in one instanced draw, so a sea full of fish
// costs one draw per kind of fish, not one per fish.
//
// Only what OpenGL ES 3.0 / WebGL 2 also have is used: vertex arrays,
// instanced attributes, a stencil buffer, GLSL 3.30 that reads as GLSL ES 3.00
// once its first line is swapped.

#include <epoxy/gl.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/math.h"
#include "platform/rendering/mesh.h"

namespace engine {
class Camera;
class GameObject;
class Renderer;
class ParticleSystem;
class Texture;
}  // namespace engine

namespace app::desktop {

// What one picture cost.
struct RenderStats {
  int drawCalls = 0;  // instanced draws count once
  int objects = 0;    // renderers drawn
  int particles = 0;  // billboards drawn
};

class WorldRenderer {
 public:
  WorldRenderer() = default;
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;
  ~WorldRenderer();

  // Builds the shaders and the shared shapes in the current GL context; false
  // with the reason in `why` when the driver refuses them.
  bool Init(std::string& why);

  // Draws the scene as the screen cameras see it (depth order) into the bound
  // framebuffer, `width` x `height` pixels. Without a camera the picture is the
  // open sea's colour.
  RenderStats Draw(int width, int height);

  // Off: every object is drawn on its own, as a yardstick for what instancing saves.
  void SetInstancing(bool on) { _instancing = on; }

  // The GL name of `texture`'s pixels, uploaded again whenever they were
  // applied since; 0 for none. Shared with the UI, which shows camera captures.
  GLuint TextureFor(const std::shared_ptr<engine::Texture>& texture);

 private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    engine::Vector3 centre{0.0f};  // the outline grows away from it
  };
  // Per-object values of an instanced draw, laid out as the shader reads them.
  struct Instance {
    engine::Matrix4x4 model{1.0f};
    engine::Vector4 colour{1.0f};
    engine::Vector4 outline{0.0f};                        // rgb, width in world units
    engine::Vector4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // scale, offset
  };
  struct Batch {
    const GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    bool lit = true;
    bool round = false;  // billboards: a soft disc instead of the whole quad
    std::vector<Instance> instances;
  };
  struct GpuTexture {
    std::shared_ptr<engine::Texture> source;  // kept so that its address is not reused
    GLuint name = 0;
    int applied = -1;
  };
  using PoseKey = std::tuple<const engine::Mesh*, int, int, int>;

  GpuMesh Upload(const std::vector<float>& interleaved, const std::vector<uint32_t>& indices,
                 const engine::Vector3& centre, bool dynamic);
  const GpuMesh& MeshFor(const std::shared_ptr<const engine::Mesh>& mesh, const engine::GameObject& object);
  void Collect(const engine::Camera& camera, RenderStats& stats);
  void AddParticles(const engine::Camera& camera, RenderStats& stats);
  void DrawCamera(const engine::Camera& camera, RenderStats& stats);
  void Submit(const Batch& batch, bool outlinePass, RenderStats& stats);
  void Release(GpuMesh& mesh);

  GLuint _program = 0;
  GLint _uViewProjection = -1, _uOutlinePass = -1, _uLit = -1, _uUseTexture = -1, _uLightDir = -1, _uAmbient = -1,
        _uTexture = -1, _uCentre = -1, _uRound = -1;
  GLuint _instanceBuffer = 0;
  GpuMesh _box, _quad, _plane;
  std::map<const engine::Mesh*, std::pair<std::shared_ptr<const engine::Mesh>, GpuMesh>> _meshes;
  std::map<PoseKey, GpuMesh> _posed;
  // What the camera sees this frame, kept from frame to frame for its storage.
  std::vector<engine::Renderer*> _renderers;
  std::map<const engine::Texture*, GpuTexture> _textures;

  // This frame's work, kept between frames so its storage is reused.
  std::map<std::tuple<const GpuMesh*, GLuint, bool>, Batch> _opaque;
  std::map<GLuint, Batch> _sprites;  // by texture
  Batch _water, _floor, _particles;
  std::vector<Instance> _outlined;  // the rim pass's share of a batch
  std::vector<const engine::Camera*> _cameras;
  bool _sceneHasWater = false;
  bool _instancing = true;
  // World units past its box that a rim may reach: the widest seen so far, and
  // at least a usual rim's from the start. Culling counts it in before any
  // material is read, so an object just out of view keeps a rim that shows.
  float _rimReach = 0.0f;
  // Where each playing particle system stood lately, by instance id.
  struct Trail {
    std::deque<std::pair<double, engine::Vector3>> points;  // system time, world position
    uint64_t seen = 0;
  };
  std::map<int, Trail> _trails;
  uint64_t _frame = 0;
};

}  // namespace app::desktop
