// Registrations of the engine's own components, so that scene files can name
// them like any game component, with the fields designers set on them.

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/bounds.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/state_driven_camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/packages/fluid_emitter.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_region.h"
#include "platform/packages/joystick.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_asset.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/particle_system.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/skinned_mesh_renderer.h"
#include "platform/rendering/sprite_renderer.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/event_trigger.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// Limits of the counts and sizes that files set, far past any level's needs.
constexpr double kMaxParticles = 100000;       // alive at once, and emitted per second
constexpr double kMaxScreenSide = 16384;       // pixels of a reference resolution
constexpr double kMaxFontSize = 1000;          // points
constexpr double kMaxSplatsPerSecond = 100000;

// Its pose is the object's "transform" block; registered so that references
// may name it ({"ref": "A", "component": "Transform"}).
const ComponentRegistration<Transform> kRegisterTransform("Transform");

// --- plain values -------------------------------------------------------------------

const RecordRegistration<Rect> kRegisterRect("Rect", [](FieldVisitor& v, Rect& r) {
  v.Field("x", r.x);
  v.Field("y", r.y);
  v.Field("width", r.width);
  v.Field("height", r.height);
});

const RecordRegistration<Bounds> kRegisterBounds("Bounds", [](FieldVisitor& v, Bounds& b) {
  v.Field("center", b.center);
  v.Field("extents", b.extents);
});

// --- eases and curves -----------------------------------------------------------------

const EnumRegistration<Ease> kRegisterEase(
    "Ease", {{"Unset", 0},        {"Linear", 1},     {"InSine", 2},      {"OutSine", 3},    {"InOutSine", 4},
             {"InQuad", 5},       {"OutQuad", 6},    {"InOutQuad", 7},   {"InCubic", 8},    {"OutCubic", 9},
             {"InOutCubic", 10},  {"InQuart", 11},   {"OutQuart", 12},   {"InOutQuart", 13}, {"InQuint", 14},
             {"OutQuint", 15},    {"InOutQuint", 16}, {"InExpo", 17},    {"OutExpo", 18},   {"InOutExpo", 19},
             {"InCirc", 20},      {"OutCirc", 21},   {"InOutCirc", 22},  {"InElastic", 23}, {"OutElastic", 24},
             {"InOutElastic", 25}, {"InBack", 26},   {"OutBack", 27},    {"InOutBack", 28}, {"InBounce", 29},
             {"OutBounce", 30},   {"InOutBounce", 31}});

const RecordRegistration<Keyframe> kRegisterKeyframe("Keyframe", [](FieldVisitor& v, Keyframe& k) {
  v.Field("time", k.time);
  v.Field("value", k.value);
  v.Field("inTangent", k.inTangent);
  v.Field("outTangent", k.outTangent);
});

const RecordRegistration<AnimationCurve> kRegisterAnimationCurve("AnimationCurve", [](FieldVisitor& v,
                                                                                      AnimationCurve& c) {
  v.Property<std::vector<Keyframe>>(
      "keys", [&] { return c.keys(); }, [&](const std::vector<Keyframe>& keys) { c.SetKeys(keys); });
});

// --- physics and navigation -------------------------------------------------------------

void VisitCollider(FieldVisitor& v, Collider& c) {
  v.Field("isTrigger", c.isTrigger);
  v.Field("center", c.center);
}

const ComponentRegistration<Collider> kRegisterCollider("Collider", VisitCollider);

const ComponentRegistration<SphereCollider> kRegisterSphereCollider("SphereCollider", [](FieldVisitor& v,
                                                                                         SphereCollider& c) {
  VisitCollider(v, c);
  v.Field("radius", c.radius);
});

const ComponentRegistration<BoxCollider> kRegisterBoxCollider("BoxCollider", [](FieldVisitor& v, BoxCollider& c) {
  VisitCollider(v, c);
  v.Field("size", c.size);
});

const ComponentRegistration<CapsuleCollider> kRegisterCapsuleCollider("CapsuleCollider", [](FieldVisitor& v,
                                                                                            CapsuleCollider& c) {
  VisitCollider(v, c);
  v.Field("radius", c.radius);
  v.Field("height", c.height);
  v.Field("direction", c.direction);
});

const ComponentRegistration<CharacterController> kRegisterCharacterController(
    "CharacterController", [](FieldVisitor& v, CharacterController& c) {
      VisitCollider(v, c);
      v.Field("radius", c.radius);
      v.Field("height", c.height);
      v.Field("slopeLimit", c.slopeLimit);
      v.Field("stepOffset", c.stepOffset);
      v.Field("skinWidth", c.skinWidth);
      v.Field("minMoveDistance", c.minMoveDistance);
    });

const ComponentRegistration<Rigidbody> kRegisterRigidbody("Rigidbody", [](FieldVisitor& v, Rigidbody& r) {
  v.Field("mass", r.mass);
  v.Field("drag", r.drag);
  v.Field("angularDrag", r.angularDrag);
  v.Field("useGravity", r.useGravity);
  v.Field("isKinematic", r.isKinematic);
  v.Field("constraints", r.constraints);
  v.Field("maxAngularVelocity", r.maxAngularVelocity);
  v.Field("velocity", r.velocity);
  v.Field("angularVelocity", r.angularVelocity);
});

const ComponentRegistration<NavMeshAgent> kRegisterNavMeshAgent("NavMeshAgent", [](FieldVisitor& v, NavMeshAgent& a) {
  v.Field("speed", a.speed);
  v.Field("angularSpeed", a.angularSpeed);
  v.Field("acceleration", a.acceleration);
  v.Field("stoppingDistance", a.stoppingDistance);
  v.Field("autoBraking", a.autoBraking);
  v.Field("radius", a.radius);
  v.Field("baseOffset", a.baseOffset);
  v.Field("updatePosition", a.updatePosition);
  v.Field("updateRotation", a.updateRotation);
  v.Field("isStopped", a.isStopped);
});

const ComponentRegistration<NavMeshRegion> kRegisterNavMeshRegion("NavMeshRegion", [](FieldVisitor& v,
                                                                                      NavMeshRegion& r) {
  v.Field("corners", r.corners);
  v.Field("size", r.size);
});

// --- rendering ------------------------------------------------------------------------

void VisitRenderer(FieldVisitor& v, Renderer& r) {
  v.Field("sharedMaterials", r.sharedMaterials);
  v.Field("sortingOrder", r.sortingOrder);
  v.Field("localBounds", r.localBounds);
}

const ComponentRegistration<Renderer> kRegisterRenderer("Renderer", VisitRenderer);

// After the renderer's fields: the mesh sets `localBounds` to its own box.
template <class R>
void VisitMesh(FieldVisitor& v, R& r) {
  v.Property<std::string>("mesh", [&] { return r.mesh; }, [&](const std::string& name) {
    const std::string why = SetMesh(r, name);
    if (!why.empty()) v.Unusable("mesh", "mesh " + name + " is refused: " + why);
  });
}

const ComponentRegistration<MeshRenderer> kRegisterMeshRenderer("MeshRenderer", [](FieldVisitor& v, MeshRenderer& r) {
  VisitRenderer(v, r);
  VisitMesh(v, r);
});

const ComponentRegistration<SkinnedMeshRenderer> kRegisterSkinnedMeshRenderer(
    "SkinnedMeshRenderer", [](FieldVisitor& v, SkinnedMeshRenderer& r) {
      VisitRenderer(v, r);
      VisitMesh(v, r);
      v.Field("rootBone", r.rootBone);
    });

const ComponentRegistration<SpriteRenderer> kRegisterSpriteRenderer("SpriteRenderer", [](FieldVisitor& v,
                                                                                         SpriteRenderer& r) {
  VisitRenderer(v, r);
  v.Field("sprite", r.sprite);
  v.Property<Color>("color", [&] { return r.color(); }, [&](const Color& c) { r.SetColor(c); });
  v.Field("flipX", r.flipX);
  v.Field("flipY", r.flipY);
});

const RecordRegistration<ParticleSystem::MainModule> kRegisterParticleMain(
    "ParticleSystem.MainModule", [](FieldVisitor& v, ParticleSystem::MainModule& m) {
      v.Field("duration", m.duration);
      v.Field("loop", m.loop);
      v.Field("startDelay", m.startDelay);
      v.Field("startLifetime", m.startLifetime);
      v.Field("startSpeed", m.startSpeed);
      v.Field("startSize", m.startSize);
      v.Field("startColor", m.startColor);
      v.Field("simulationSpeed", m.simulationSpeed);
      v.Field("useUnscaledTime", m.useUnscaledTime);
      v.Field("playOnAwake", m.playOnAwake);
      v.Field("maxParticles", m.maxParticles, Range{0, kMaxParticles});
    });

const RecordRegistration<ParticleSystem::CollisionModule> kRegisterCollisionModule(
    "ParticleSystem.CollisionModule", [](FieldVisitor& v, ParticleSystem::CollisionModule& m) {
      v.Field("enabled", m.enabled);
      v.Field("collidesWith", m.collidesWith, FieldKind::LayerMask);
    });

const ComponentRegistration<ParticleSystem> kRegisterParticleSystem("ParticleSystem", [](FieldVisitor& v,
                                                                                         ParticleSystem& p) {
  v.Field("main", p.main);
  v.Field("rateOverTime", p.rateOverTime, Range{0, kMaxParticles});
  v.Field("collision", p.collision);
});

// --- animation ---------------------------------------------------------------------------

const EnumRegistration<AnimatorControllerParameterType> kRegisterParameterType(
    "AnimatorControllerParameterType", {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}});
const EnumRegistration<AnimatorConditionMode> kRegisterConditionMode(
    "AnimatorConditionMode", {{"If", 1}, {"IfNot", 2}, {"Greater", 3}, {"Less", 4}, {"Equals", 6}, {"NotEqual", 7}});

const RecordRegistration<AnimatorControllerParameter> kRegisterParameter(
    "AnimatorControllerParameter", [](FieldVisitor& v, AnimatorControllerParameter& p) {
      v.Field("name", p.name);
      v.Field("type", p.type);
      v.Field("defaultFloat", p.defaultFloat);
      v.Field("defaultInt", p.defaultInt);
      v.Field("defaultBool", p.defaultBool);
    });
const RecordRegistration<AnimatorCondition> kRegisterCondition("AnimatorCondition", [](FieldVisitor& v,
                                                                                       AnimatorCondition& c) {
  v.Field("mode", c.mode);
  v.Field("parameter", c.parameter);
  v.Field("threshold", c.threshold);
});
const RecordRegistration<AnimatorStateTransition> kRegisterTransition(
    "AnimatorStateTransition", [](FieldVisitor& v, AnimatorStateTransition& t) {
      v.Field("from", t.from);
      v.Field("to", t.to);
      v.Field("conditions", t.conditions);
      v.Field("hasExitTime", t.hasExitTime);
      v.Field("exitTime", t.exitTime);
    });
const RecordRegistration<AnimatorState> kRegisterState("AnimatorState", [](FieldVisitor& v, AnimatorState& s) {
  v.Field("name", s.name);
  v.Field("length", s.length);
  v.Field("speed", s.speed);
  v.Field("loop", s.loop);
});
const RecordRegistration<AnimatorControllerLayer> kRegisterLayer("AnimatorControllerLayer",
                                                                 [](FieldVisitor& v, AnimatorControllerLayer& l) {
                                                                   v.Field("name", l.name);
                                                                   v.Field("states", l.states);
                                                                   v.Field("transitions", l.transitions);
                                                                   v.Field("defaultState", l.defaultState);
                                                                 });
const RecordRegistration<AnimatorController> kRegisterController("AnimatorController", [](FieldVisitor& v,
                                                                                         AnimatorController& c) {
  v.Field("name", c.name);
  v.Field("parameters", c.parameters);
  v.Field("layers", c.layers);
});

const RecordRegistration<AnimationEvent> kRegisterAnimationEvent("AnimationEvent", [](FieldVisitor& v, AnimationEvent& e) {
  v.Field("state", e.state);
  v.Field("time", e.time);
  v.Field("call", e.call);
});
const ComponentRegistration<Animator> kRegisterAnimator("Animator", [](FieldVisitor& v, Animator& a) {
  v.Field("runtimeAnimatorController", a.runtimeAnimatorController);
  v.Field("speed", a.speed);
  v.Field("keepAnimatorStateOnDisable", a.keepAnimatorStateOnDisable);
  v.Field("events", a.events);
});

// --- cameras ------------------------------------------------------------------------------

const ComponentRegistration<Camera> kRegisterCamera("Camera", [](FieldVisitor& v, Camera& c) {
  v.Field("fieldOfView", c.fieldOfView);
  v.Field("nearClipPlane", c.nearClipPlane);
  v.Field("farClipPlane", c.farClipPlane);
  v.Field("backgroundColor", c.backgroundColor);
  v.Field("depth", c.depth);
  v.Field("targetTexture", c.targetTexture);
});

const ComponentRegistration<CameraBrain> kRegisterBrain("CameraBrain");

const EnumRegistration<FollowStage::BindingMode> kRegisterBindingMode(
    "FollowStage.BindingMode", {{"LockToTargetWithWorldUp", 1}, {"WorldSpace", 4}});
const RecordRegistration<FollowStage> kRegisterFollowStage("FollowStage",
                                                                    [](FieldVisitor& v, FollowStage& t) {
                                                                      v.Field("bindingMode", t.bindingMode);
                                                                      v.Field("followOffset", t.followOffset);
                                                                    });
const RecordRegistration<AimStage> kRegisterAimStage("AimStage",
                                                                [](FieldVisitor& v, AimStage& c) {
                                                                  v.Field("trackedObjectOffset",
                                                                          c.trackedObjectOffset);
                                                                });
const RecordRegistration<NoiseStage> kRegisterPerlin(
    "NoiseStage", [](FieldVisitor& v, NoiseStage& n) {
      v.Field("amplitudeGain", n.amplitudeGain);
      v.Field("frequencyGain", n.frequencyGain);
    });

const ComponentRegistration<VirtualCamera> kRegisterVirtualCamera(
    "VirtualCamera", [](FieldVisitor& v, VirtualCamera& c) {
      v.Field("Priority", c.Priority);
      v.Field("Follow", c.Follow);
      v.Field("LookAt", c.LookAt);
      v.Field("hasFollowStage", c.hasFollowStage);
      v.Field("hasAimStage", c.hasAimStage);
      v.Field("hasNoiseStage", c.hasNoiseStage);
      v.Field("followStage", c.followStage);
      v.Field("aimStage", c.aimStage);
      v.Field("noiseStage", c.noiseStage);
      v.Field("fieldOfView", c.fieldOfView);
    });

const RecordRegistration<StateDrivenCamera::Instruction> kRegisterInstruction(
    "StateDrivenCamera.Instruction", [](FieldVisitor& v, StateDrivenCamera::Instruction& i) {
      v.Field("state", i.state);
      v.Field("camera", i.camera);
    });

const ComponentRegistration<StateDrivenCamera> kRegisterStateDrivenCamera(
    "StateDrivenCamera", [](FieldVisitor& v, StateDrivenCamera& c) {
      v.Field("animatedTarget", c.animatedTarget);
      v.Field("layerIndex", c.layerIndex);
      v.Field("instructions", c.instructions);
    });

// --- UI -----------------------------------------------------------------------------------

const EnumRegistration<Canvas::RenderMode> kRegisterRenderMode("Canvas.RenderMode",
                                                               {{"ScreenSpaceOverlay", 0}, {"WorldSpace", 2}});
const EnumRegistration<Canvas::ScaleMode> kRegisterScaleMode("Canvas.ScaleMode",
                                                             {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});

const ComponentRegistration<Canvas> kRegisterCanvas("Canvas", [](FieldVisitor& v, Canvas& c) {
  v.Field("renderMode", c.renderMode);
  v.Field("uiScaleMode", c.uiScaleMode);
  v.Field("constantScaleFactor", c.constantScaleFactor);
  v.Field("referenceResolution", c.referenceResolution, Range{0, kMaxScreenSide});
  v.Field("matchWidthOrHeight", c.matchWidthOrHeight);
  v.Field("sortingOrder", c.sortingOrder);
});

const ComponentRegistration<CanvasGroup> kRegisterCanvasGroup("CanvasGroup", [](FieldVisitor& v, CanvasGroup& g) {
  v.Property<float>("alpha", [&] { return g.alpha(); }, [&](float a) { g.SetAlpha(a); });
  v.Field("interactable", g.interactable);
  v.Field("blocksRaycasts", g.blocksRaycasts);
  v.Field("ignoreParentGroups", g.ignoreParentGroups);
});

const ComponentRegistration<RectTransform> kRegisterRectTransform("RectTransform", [](FieldVisitor& v,
                                                                                      RectTransform& r) {
  v.Field("anchorMin", r.anchorMin);
  v.Field("anchorMax", r.anchorMax);
  v.Field("pivot", r.pivot);
  v.Field("sizeDelta", r.sizeDelta);
  v.Property<Vector2>(
      "anchoredPosition", [&] { return r.anchoredPosition(); }, [&](const Vector2& p) { r.SetAnchoredPosition(p); });
});

void VisitGraphic(FieldVisitor& v, Graphic& g) {
  v.Property<Color>("color", [&] { return g.color(); }, [&](const Color& c) { g.SetColor(c); });
  v.Field("raycastTarget", g.raycastTarget);
}

const ComponentRegistration<Graphic> kRegisterGraphic("Graphic", VisitGraphic);

const EnumRegistration<Image::Type> kRegisterImageType("Image.Type",
                                                       {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
const ComponentRegistration<Image> kRegisterImage("Image", [](FieldVisitor& v, Image& i) {
  VisitGraphic(v, i);
  v.Field("sprite", i.sprite);
  v.Field("type", i.type);
  v.Field("preserveAspect", i.preserveAspect);
  v.Property<float>("fillAmount", [&] { return i.fillAmount(); }, [&](float f) { i.SetFillAmount(f); });
});

const EnumRegistration<Text::Alignment> kRegisterAlignment("Text.Alignment", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
const ComponentRegistration<Text> kRegisterText("Text", [](FieldVisitor& v, Text& t) {
  VisitGraphic(v, t);
  v.Property<std::string>("text", [&] { return t.text(); }, [&](const std::string& s) { t.SetText(s); });
  v.Field("fontSize", t.fontSize, Range{0, kMaxFontSize});
  v.Field("alignment", t.alignment);
  v.Field("fontSharedMaterial", t.fontSharedMaterial);
});

const ComponentRegistration<RawImage> kRegisterRawImage("RawImage", [](FieldVisitor& v, RawImage& r) {
  VisitGraphic(v, r);
  v.Field("texture", r.texture);
  v.Field("uvRect", r.uvRect);
});

const ComponentRegistration<Button> kRegisterButton("Button", [](FieldVisitor& v, Button& b) {
  v.Field("interactable", b.interactable);
  v.Field("onClick", b.onClick.bindings);
});

const ComponentRegistration<EventTrigger> kRegisterEventTrigger("EventTrigger", [](FieldVisitor& v, EventTrigger& t) {
  v.Field("onPointerDown", t.onPointerDown);
  v.Field("onPointerUp", t.onPointerUp);
  v.Field("onPointerClick", t.onPointerClick);
});

// --- packages ------------------------------------------------------------------------------

const EnumRegistration<Joystick::AxisOptions> kRegisterAxisOptions("Joystick.AxisOptions",
                                                                   {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});
const ComponentRegistration<Joystick> kRegisterJoystick("Joystick", [](FieldVisitor& v, Joystick& j) {
  v.Field("handleRange", j.handleRange);
  v.Field("deadZone", j.deadZone);
  v.Field("axisOptions", j.axisOptions);
  v.Field("snapX", j.snapX);
  v.Field("snapY", j.snapY);
  v.Field("handle", j.handle);
});

const ComponentRegistration<FluidEmitter> kRegisterFluidEmitter("FluidEmitter", [](FieldVisitor& v, FluidEmitter& f) {
  v.Field("splatScale", f.splatScale);
  v.Field("color", f.color);
  v.Field("emissionRate", f.emissionRate, Range{0, kMaxSplatsPerSecond});
});

}  // namespace
}  // namespace engine
