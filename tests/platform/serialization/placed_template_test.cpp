// Templates placed in a scene: the parts every level shares live in one file,
// each level places them, renames and moves them, and tunes a few fields.

#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/serialization/binding.h"
#include "platform/serialization/scene_loader.h"
#include "platform/serialization/scene_test_support.h"
#include "platform/transform.h"

using namespace engine;
using namespace scene_test;

namespace {

// The fixture writes three templates, and the tests place them in scenes. Panel is a plain one
// whose fields refer to its own child, Screen has Panel inside it, and Loop has itself inside it.
class PlacedTemplateTest : public SceneFileTest {
 protected:
  void Configure(EngineConfig& config) override {
    SceneFileTest::Configure(config);
    // A panel whose button points at its own target, and a field to tune.
    Write("templates/Panel.json", R"({"objects": [{"name": "Panel", "transform": {"position": [1, 2, 3]},
      "components": [{"type": "TestEverything", "fields": {"count": 4, "bone": {"ref": "Panel/Button"},
        "onClick": {"object": "Panel/Button", "component": "TestTarget", "operation": "Click"}}}],
      "children": [{"name": "Button", "components": [{"type": "TestTarget"}]}]}]})");
    // A template that places the panel inside itself.
    Write("templates/Screen.json", R"({"objects": [{"name": "Screen",
      "children": [{"template": "templates/Panel.json", "name": "Left"}]}]})");
    // Writing this file does no harm by itself. The endless nesting would begin only when
    // something places it, as the refusal test does.
    Write("templates/Loop.json", R"({"objects": [{"name": "Loop", "children": [{"template": "templates/Loop.json"}]}]})");
  }
  // Takes null, so the result of Find can be passed straight in and the caller needs just one
  // check for both a missing object and a missing component.
  static Everything* PanelAt(GameObject* go) { return go ? go->GetComponent<Everything>() : nullptr; }
};

TEST_F(PlacedTemplateTest, ACopyIsRenamedMovedTunedAndItsReferencesFollowIt) {
  // Keys under "overrides" are paths below the placed object, and the empty key means that object
  // itself. The template writes its references from its own root, so "Panel/Button" must become
  // "Canvas/Hud/Button" here. The override's reference is already written as a path in this scene
  // and is used as it stands.
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Canvas", "children": [
      {"template": "templates/Panel.json", "name": "Hud", "transform": {"rotation": [0, 90, 0]},
       "overrides": {"": {"TestEverything": {"count": 9, "target": {"ref": "Canvas/Hud/Button", "component": "TestTarget"}}}},
       "children": [{"name": "Extra"}]}]},
    {"template": "templates/Panel.json"}]})");
  ASSERT_TRUE(r.ok) << r.error;
  GameObject* hud = GameObject::Find("Canvas/Hud");
  ASSERT_TRUE(hud);
  Everything* e = PanelAt(hud);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->count, 9) << "the override wins";
  EXPECT_EQ(e->bone.get(), &GameObject::Find("Canvas/Hud/Button")->transform()) << "the template's own path moved along";
  ASSERT_TRUE(e->onClick.target);
  EXPECT_EQ(&e->onClick.target->gameObject(), GameObject::Find("Canvas/Hud/Button"));
  EXPECT_TRUE(e->target) << "an override's reference is a scene path";
  EXPECT_EQ(hud->transform().localPosition(), Vector3(1, 2, 3)) << "pose keys not given stay the template's";
  EXPECT_NEAR(hud->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(GameObject::Find("Canvas/Hud/Extra")) << "the entry's children are added";
  // Placed at the top under its own name, nothing needs to move.
  Everything* plain = PanelAt(GameObject::Find("Panel"));
  ASSERT_TRUE(plain);
  // Still 4 after the other copy was tuned to 9: an override changes its own copy and not the
  // template both are made from.
  EXPECT_EQ(plain->count, 4);
  EXPECT_EQ(plain->bone.get(), &GameObject::Find("Panel/Button")->transform());
}

TEST_F(PlacedTemplateTest, TemplatesPlaceTemplatesAndPoolCopiesCarryThem) {
  SceneFileResult r = Load(R"({"objects": [{"template": "templates/Screen.json", "name": "Main"}]})");
  ASSERT_TRUE(r.ok) << r.error;
  // Two renames meet here. The inner Panel is placed as Left and the outer Screen as Main, so the
  // panel's "Panel/Button" has to end at "Main/Left/Button".
  Everything* left = PanelAt(GameObject::Find("Main/Left"));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->bone.get(), &GameObject::Find("Main/Left/Button")->transform());
  GameObject* copy = Prefab::Load("templates/Screen.json").Instantiate();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->transform().childCount(), 1);
  // Reached through the copy's own child and not by name, because the scene's Main has a child
  // Left as well.
  Everything* inCopy = PanelAt(&copy->transform().GetChild(0)->gameObject());
  ASSERT_TRUE(inCopy);
  // The button's parent must be the Left of this copy. A reference that still led to the scene's
  // Left would fail here.
  EXPECT_EQ(&inCopy->bone->gameObject().transform().parent()->gameObject(), &copy->transform().GetChild(0)->gameObject());
}

TEST_F(PlacedTemplateTest, BadPlacementsAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    const char* scene;
    // A piece that must occur somewhere in the message. Where it ends in "template: " the reason
    // that follows is left open.
    const char* error;
  };
  // Button exists in the panel but carries only a TestTarget, so an override for a TestEverything
  // on it is refused, just as one for the missing object Knob is.
  const Case cases[] = {
      {"missing file", R"({"objects": [{"template": "templates/Nope.json"}]})", "/objects/0/template: "},
      {"unknown key", R"({"objects": [{"template": "templates/Panel.json", "components": []}]})",
       "/objects/0/components: unknown field 'components' of a placed template"},
      {"no such object", R"({"objects": [{"template": "templates/Panel.json", "overrides": {"Knob": {}}}]})",
       "/objects/0/overrides/Knob: the template has no object 'Knob'"},
      {"no such component",
       R"({"objects": [{"template": "templates/Panel.json", "overrides": {"Button": {"TestEverything": {}}}}]})",
       "/objects/0/overrides/Button/TestEverything: 'Button' has no TestEverything component"},
      {"places itself", R"({"objects": [{"template": "templates/Loop.json"}]})", "places itself"},
      {"outside the assets", R"({"objects": [{"template": "../Panel.json"}]})", "/objects/0/template: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFileResult r = Load(c.scene);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  EXPECT_EQ(engine().objectCount(), 0u) << "nothing of a refused file is left";
}

}  // namespace
