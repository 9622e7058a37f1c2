/*
 * Loads scenes that use the engine's own components from JSON text and checks that the values
 * arrive in the live objects: materials, animators, cameras, widgets, physics and navigation. The
 * fixture first writes a small set of asset files, which the scenes then name by path, so an asset
 * must exist before the scene that uses it is loaded. Most checks read a component directly, some
 * act on it and watch the effect, and a few dump it back to JSON. The last test feeds in unfit
 * assets and compares the errors, which name the place in the scene and then the place in the
 * asset.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/rendering/material.h"
#include "platform/rendering/mesh_renderer.h"
#include "platform/rendering/texture.h"
#include "platform/serialization/scene_test_support.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

using namespace engine;
using namespace scene_test;

namespace {

// Settings of the kind a currency display reads: an ease and a drawn curve.
class TweenSettings : public Behaviour {
 public:
  // The default differs from the OutBack that the test file gives, so a field that was not loaded
  // would show.
  Ease movingEase = Ease::InOutSine;
  AnimationCurve growth;
};
const ComponentRegistration<TweenSettings> kRegisterTweenSettings("TestTweenSettings",
                                                                  [](FieldVisitor& v, TweenSettings& s) {
                                                                    // The names given here are the keys used in files.
                                                                    // The test reads the same keys back through
                                                                    // DumpFields, so a rename affects both loading and
                                                                    // dumping.
                                                                    v.Field("movingEase", s.movingEase);
                                                                    v.Field("growth", s.growth);
                                                                  });

class EngineComponentsTest : public SceneFileTest {
 protected:
  // Writes the shared assets during setup, so that every test of this fixture can name them in its
  // scenes.
  void Configure(EngineConfig& config) override {
    SceneFileTest::Configure(config);
    // The colour has only three numbers; the missing alpha is read as 1, which the material test
    // relies on.
    Write("materials/Prey.json", R"({"type": "Material", "name": "Prey", "shader": "Custom/Outline",
      "properties": {"_Color": [1, 0.5, 0], "_OutlineWidth": 0.25}})");
    // A shader declares which properties its materials may set. _Color comes with a default and
    // _Wave without one.
    Write("shaders/Water.json", R"({"type": "Shader", "name": "Custom/Water",
      "properties": [{"name": "_Color", "type": "Color", "default": [0, 0, 1, 1]}, {"name": "_Wave", "type": "Float"}]})");
    // Sets _Wave only, so that _Color has to come from the shader's default. It names its shader
    // by asset path, where Prey uses the shader's name.
    Write("materials/Sea.json", R"({"type": "Material", "shader": {"asset": "shaders/Water.json"},
      "properties": {"_Wave": 2}})");
    Write("textures/Capture.json", R"({"type": "RenderTexture", "width": 64, "height": 32})");
    // Swim is listed first and is the state the animator starts in. The transition gives no source
    // state; its one condition is the Bite trigger.
    Write("animation/Shark.json", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "Bite", "type": "Trigger"}],
      "layers": [{"states": [{"name": "Swim"}, {"name": "Bite", "loop": false}],
                  "transitions": [{"to": "Bite", "conditions": [{"mode": "If", "parameter": "Bite"}]}]}]}})");
  }
};

// Two renderers name the same material file. They must share one object until one of them asks for
// a material of its own.
TEST_F(EngineComponentsTest, RenderersShareAMaterialUntilOneTakesItsOwn) {
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Fish1", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Fish",
      "sharedMaterials": [{"asset": "materials/Prey.json"}]}}]},
    {"name": "Fish2", "components": [{"type": "MeshRenderer", "fields": {
      "sharedMaterials": [{"asset": "materials/Prey.json"}, {"asset": "materials/Sea.json"}]}}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  auto* a = r.roots[0]->GetComponent<MeshRenderer>();
  auto* b = r.roots[1]->GetComponent<MeshRenderer>();
  // Compares addresses, not values: the file named twice gives a single material.
  EXPECT_EQ(a->sharedMaterial().get(), b->sharedMaterial().get());
  EXPECT_EQ(a->sharedMaterial()->GetColor("_Color"), (Color{1, 0.5f, 0, 1}));
  EXPECT_FLOAT_EQ(a->sharedMaterial()->GetFloat("_OutlineWidth"), 0.25f);
  EXPECT_EQ(b->sharedMaterials[1]->shader()->name(), "Custom/Water");
  EXPECT_FLOAT_EQ(b->sharedMaterials[1]->GetFloat("_Wave"), 2.0f);
  EXPECT_EQ(b->sharedMaterials[1]->GetColor("_Color"), (Color{0, 0, 1, 1}));  // the shader's default

  // Calling material() gives this renderer its own copy, so the new width of 1 stays there and the
  // other renderer still reads 0.25. Writing through sharedMaterial() instead would reach both.
  a->material()->SetFloat("_OutlineWidth", 1.0f);
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_OutlineWidth"), 0.25f);
  // The inspector tells a file's material from a renderer's own copy.
  EXPECT_EQ(DumpFields(*b)["sharedMaterials"][0]["asset"], "materials/Prey.json");
  // After material() the shared slot of this renderer holds the copy, which has no file to name.
  EXPECT_EQ(DumpFields(*a)["sharedMaterials"][0]["asset"], "(made in code)");
}

// One scene covers an animator, an ease, a curve and two kinds of camera. The curve's keys are
// deliberately given with time 1 before time 0.
TEST_F(EngineComponentsTest, AnimatorsCamerasAndEasesLoad) {
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Shark", "components": [
      {"type": "Animator", "fields": {"runtimeAnimatorController": {"asset": "animation/Shark.json"}, "speed": 1.5}},
      {"type": "TestTweenSettings", "fields": {"movingEase": "OutBack",
        "growth": {"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 0}]}}}]},
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"fieldOfView": 40, "targetTexture": {"asset": "textures/Capture.json"}}}]},
    {"name": "Follow", "components": [{"type": "VirtualCamera", "fields": {
      "Follow": {"ref": "Shark"}, "followStage": {"followOffset": [0, 5, -12]}, "noiseStage": {"amplitudeGain": 0.5}}}]},
    {"name": "Preview", "components": [{"type": "RawImage", "fields": {"texture": {"asset": "textures/Capture.json"}}}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  auto* animator = r.roots[0]->GetComponent<Animator>();
  EXPECT_EQ(animator->currentStateName(), "Swim");
  // The trigger meets the condition of the transition, and the new state is read after the
  // animator has advanced by 0.1 s.
  animator->SetTrigger("Bite");
  animator->Advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Bite");

  auto* settings = r.roots[0]->GetComponent<TweenSettings>();
  EXPECT_EQ(settings->movingEase, Ease::OutBack);
  EXPECT_FLOAT_EQ(settings->growth.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(settings->growth.Evaluate(1.0f), 2.0f);
  // The file lists the key at time 1 first, yet the dump starts with the one at 0, so the keys
  // were sorted on loading.
  EXPECT_EQ(DumpFields(*settings)["growth"]["keys"][0]["time"], 0);  // kept in time order

  auto* camera = r.roots[1]->GetComponent<Camera>();
  // The width comes from the render texture in Capture.json, not from a window.
  EXPECT_EQ(camera->pixelWidth(), 64);
  // One render texture, seen by the camera as its target and by the image as a texture.
  EXPECT_EQ(static_cast<Texture*>(camera->targetTexture.get()), r.roots[3]->GetComponent<RawImage>()->texture.get());

  auto* vcam = r.roots[2]->GetComponent<VirtualCamera>();
  // The file refers to the object "Shark", and the field receives that object's Transform.
  EXPECT_EQ(vcam->Follow.get(), &r.roots[0]->transform());
  EXPECT_EQ(vcam->followStage.followOffset, (Vector3{0, 5, -12}));
  EXPECT_FLOAT_EQ(vcam->noiseStage.amplitudeGain, 0.5f);
}

// The bindings sit on two children but act on the Target of their parent, which they name by its
// full path from the root. Its separate counters for clicks and pings show which binding ran.
TEST_F(EngineComponentsTest, WidgetsLoadAndTheirHandlersRunTheirBindings) {
  SceneFileResult r = Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 200]}},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5}}, {"type": "TestTarget"}], "children": [
      {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [1, 0, 0, 1],
          "type": "Filled", "fillAmount": 0.25}},
        {"type": "Button", "fields": {"onClick": [{"object": "Canvas/Panel", "component": "TestTarget",
                                                   "operation": "Click"}]}}]},
      {"name": "Drag", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "HİT !"}},
        {"type": "EventTrigger", "fields": {"onPointerDown": [{"object": "Canvas/Panel", "component": "TestTarget",
                                                              "operation": "Ping"}]}}]}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  Transform* panel = r.roots[0]->transform().Find("Panel");
  ASSERT_NE(panel, nullptr);
  auto* target = panel->gameObject().GetComponent<Target>();
  EXPECT_FLOAT_EQ(panel->gameObject().GetComponent<CanvasGroup>()->alpha(), 0.5f);
  EXPECT_EQ(panel->gameObject().GetComponent<RectTransform>()->sizeDelta, (Vector2{300, 200}));

  GameObject& play = panel->Find("Play")->gameObject();
  auto* image = play.GetComponent<Image>();
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(image->type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  auto* button = play.GetComponent<Button>();
  int listened = 0;
  // A listener added in code must run beside the binding from the file, not replace it.
  button->onClick.AddListener([&] { ++listened; });
  // The handler is called directly with a default event, so no pointer position or hit test plays
  // a part.
  button->OnPointerClick(PointerEventData{});
  EXPECT_EQ(target->clicks, 1);
  EXPECT_EQ(listened, 1);
  EXPECT_EQ(target->pings, 0);

  GameObject& drag = panel->Find("Drag")->gameObject();
  // The İ lies outside ASCII, so this also checks that such text passes through the JSON reader
  // unchanged.
  EXPECT_EQ(drag.GetComponent<Text>()->text(), "HİT !");
  drag.GetComponent<EventTrigger>()->OnPointerDown(PointerEventData{});
  EXPECT_EQ(target->pings, 1);
  // Still the one click from before: pressing the other child ran only its own binding.
  EXPECT_EQ(target->clicks, 1);
}

TEST_F(EngineComponentsTest, PhysicsAndNavigationLoadAndBaseTypesAnswerForTheirSubclasses) {
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Shark", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "NavMeshAgent", "fields": {"speed": 6, "stoppingDistance": 1}},
      {"type": "TestEverything", "fields": {"any": {"ref": "Shark", "component": "Collider"}}}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  auto* sphere = r.roots[0]->GetComponent<SphereCollider>();
  EXPECT_TRUE(sphere->isTrigger);
  EXPECT_FLOAT_EQ(sphere->radius, 2.0f);
  EXPECT_TRUE(r.roots[0]->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_FLOAT_EQ(r.roots[0]->GetComponent<NavMeshAgent>()->speed, 6.0f);
  // The file asks for a "Collider", a base type, and gets the sphere collider that the object
  // really has.
  EXPECT_EQ(r.roots[0]->GetComponent<Everything>()->any.get(), sphere);
  // The dump names the concrete type, not the base type that the file used.
  EXPECT_EQ(DumpFields(*r.roots[0]->GetComponent<Everything>())["any"]["component"], "SphereCollider");
}

// Covers three kinds of fault: a property the shader does not declare, an asset of the wrong type
// for the field, and a transition to a state that does not exist.
TEST_F(EngineComponentsTest, BadAssetsAreRefusedWithTheirPlace) {
  Write("materials/Bad.json", R"({"type": "Material", "shader": "Custom/Outline", "properties": {"_Glow": 1}})");
  Write("animation/Bad.json", R"({"type": "AnimatorController", "fields": {"layers": [{"states": [{"name": "Swim"}],
    "transitions": [{"to": "Fly"}]}]}})");
  struct Case {
    const char* field;
    const char* message;
  };
  // Each message nests two places: first the field in the scene that names the asset, then the
  // spot inside the asset file. The second and third cases use assets that are valid in themselves
  // and fail only because the field needs another type.
  const Case cases[] = {
      {R"({"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/Bad.json"}]}})",
       "test.json: /objects/0/components/0/fields/sharedMaterials/0/asset: asset materials/Bad.json is refused: "
       "materials/Bad.json: /properties/_Glow: unknown property '_Glow' of shader Custom/Outline"},
      {R"({"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "animation/Shark.json"}]}})",
       "test.json: /objects/0/components/0/fields/sharedMaterials/0/asset: asset animation/Shark.json is refused: "
       "animation/Shark.json: /type: wrong kind: the field needs a Material asset, not AnimatorController"},
      {R"({"type": "Camera", "fields": {"targetTexture": {"asset": "materials/Prey.json"}}})",
       "test.json: /objects/0/components/0/fields/targetTexture/asset: asset materials/Prey.json is refused: "
       "materials/Prey.json: /type: wrong kind: the field needs a RenderTexture asset, not Material"},
  };
  for (const Case& c : cases) {
    SceneFileResult r = Load(std::string(R"({"objects": [{"components": [)") + c.field + "]}]}");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.message);
  }
  // The transition leads to "Fly", which the controller does not have. Only the start of this
  // message is compared, up to the place inside the asset, so the wording after it is free to
  // change.
  SceneFileResult r = Load(R"({"objects": [{"components": [{"type": "Animator",
    "fields": {"runtimeAnimatorController": {"asset": "animation/Bad.json"}}}]}]})");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("test.json: /objects/0/components/0/fields/runtimeAnimatorController/asset: asset "
                          "animation/Bad.json is refused: animation/Bad.json: /fields: ",
                          0),
            0u)
      << r.error;
  // None of the failed loads above may leave objects behind, not even the object whose component
  // was refused.
  EXPECT_EQ(engine().objectCount(), 0u);
}

}  // namespace
