// The renderers and particle systems that scene files name, with their
// designer fields.

#include "platform/rendering/material.h"
#include "platform/rendering/mesh_asset.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/particle_system.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/skinned_mesh_renderer.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/registry.h"

namespace engine {
namespace {

// Limits of the counts that files set, far past any level's needs.
constexpr double kMaxParticles = 100000;  // alive at once, and emitted per second

// The fields shared by the renderer kinds below, each of which calls this before visiting its own.
void VisitRenderer(FieldVisitor& v, Renderer& r) {
  v.Field("sharedMaterials", r.sharedMaterials);
  v.Field("sortingOrder", r.sortingOrder);
  v.Field("localBounds", r.localBounds);
}

const ComponentRegistration<Renderer> kRegisterRenderer("Renderer", VisitRenderer);

// After the renderer's fields: the mesh sets `localBounds` to its own box.
template <class R>
void VisitMesh(FieldVisitor& v, R& r) {
  // A property with a setter rather than a plain field, because writing `mesh` alone would leave
  // `sharedMesh` as it was. SetMesh returns an empty string on success; otherwise its reason is
  // passed to the visitor, which reports the name as unusable.
  v.Property<std::string>(
      "mesh", [&] { return r.mesh; },
      [&](const std::string& name) {
        const std::string why = SetMesh(r, name);
        if (!why.empty()) v.Unusable("mesh", "mesh " + name + " is refused: " + why);
      });
}

const ComponentRegistration<MeshRenderer> kRegisterMeshRenderer("MeshRenderer", [](FieldVisitor& v, MeshRenderer& r) {
  // The order matters: visited the other way round, a `localBounds` in the file would replace the
  // box taken from the mesh.
  VisitRenderer(v, r);
  VisitMesh(v, r);
});

const ComponentRegistration<SkinnedMeshRenderer> kRegisterSkinnedMeshRenderer("SkinnedMeshRenderer",
                                                                              [](FieldVisitor& v,
                                                                                 SkinnedMeshRenderer& r) {
                                                                                VisitRenderer(v, r);
                                                                                VisitMesh(v, r);
                                                                                v.Field("rootBone", r.rootBone);
                                                                              });

const ComponentRegistration<SpriteRenderer> kRegisterSpriteRenderer("SpriteRenderer", [](FieldVisitor& v,
                                                                                         SpriteRenderer& r) {
  VisitRenderer(v, r);
  v.Field("sprite", r.sprite);
  // Goes through the accessors, so a colour from a file takes the same path as one set in code.
  v.Property<Color>(
      "color", [&] { return r.color(); }, [&](const Color& c) { r.SetColor(c); });
  v.Field("flipX", r.flipX);
  v.Field("flipY", r.flipY);
});

// Describes the settings record that the ParticleSystem registration below visits as one field,
// "main".
const RecordRegistration<ParticleSystem::MainModule> kRegisterParticleMain(
    "ParticleSystem.MainModule", [](FieldVisitor& v, ParticleSystem::MainModule& m) {
      v.Field("duration", m.duration);
      v.Field("loop", m.loop);
      v.Field("startDelay", m.startDelay);
      v.Field("startLifetime", m.startLifetime);
      v.Field("startSpeed", m.startSpeed);
      v.Field("startSize", m.startSize);
      v.Field("startColor", m.startColor);
      // No range is given here; ParticleSystem::Update treats a negative or non-finite speed as 0.
      v.Field("simulationSpeed", m.simulationSpeed);
      v.Field("useUnscaledTime", m.useUnscaledTime);
      v.Field("playOnAwake", m.playOnAwake);
      // The default cap of 1000 lies well inside this range; 0 is allowed and leaves the system
      // with no live particles.
      v.Field("maxParticles", m.maxParticles, Range{0, kMaxParticles});
    });

const RecordRegistration<ParticleSystem::CollisionModule> kRegisterCollisionModule(
    "ParticleSystem.CollisionModule", [](FieldVisitor& v, ParticleSystem::CollisionModule& m) {
      v.Field("enabled", m.enabled);
      // Marked as a layer mask because the integer is a set of bits, one for each layer. The
      // default of -1 has all of them set, so it hits every layer.
      v.Field("collidesWith", m.collidesWith, FieldKind::LayerMask);
    });

const ComponentRegistration<ParticleSystem> kRegisterParticleSystem("ParticleSystem", [](FieldVisitor& v,
                                                                                         ParticleSystem& p) {
  v.Field("main", p.main);
  // The live count is about rate times lifetime, held to `maxParticles`: with the default 5 s and
  // 1000, a steady rate above 200 only reaches the cap sooner. A rate of 0 emits nothing.
  v.Field("rateOverTime", p.rateOverTime, Range{0, kMaxParticles});
  v.Field("collision", p.collision);
});

}  // namespace
}  // namespace engine
