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

// The four tests share these template files, so an edit here reaches several expectations: the
// count of 4, the position (1, 2, 3), the child name Button and the link names Target and Anchor
// are all asserted or used by name below.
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
    // A follower that points at what the placing scene gives it, and a rig
    // that places one and leaves its link for the rig's own placer.
    Write("templates/Follower.json", R"({"objects": [{"name": "Follower", "components": [{"type": "TestEverything",
      "fields": {"target": {"link": "Target", "component": "TestTarget"}, "bone": {"link": "Anchor"},
        "panel": {"ref": "Follower"}}}]}]})");
    // Rig answers Anchor with its own root and says nothing about Target. A link left unanswered
    // here passes up to whatever places Rig, so a scene can still give Target on the Rig entry.
    Write("templates/Rig.json", R"({"objects": [{"name": "Rig", "children": [{"template": "templates/Follower.json",
      "links": {"Anchor": "Rig"}}]}]})");
    // Placing this template would need another copy of itself inside each copy, without end. The
    // tests that do not place it load normally with the file present.
    Write("templates/Loop.json",
          R"({"objects": [{"name": "Loop", "children": [{"template": "templates/Loop.json"}]}]})");
  }
  // Takes null so that the result of GameObject::Find can go straight in. A wrong path then ends
  // at the caller's ASSERT_TRUE instead of in a null dereference. It serves anything carrying an
  // Everything, the followers included.
  static Everything* PanelAt(GameObject* go) { return go ? go->GetComponent<Everything>() : nullptr; }
};

// Panel.json is placed twice in one load. The first copy is renamed and sits under Canvas, so the
// template's path Panel/Button has to become Canvas/Hud/Button; the second keeps its name at the
// top and its paths stay as written.
TEST_F(PlacedTemplateTest, ACopyIsRenamedMovedTunedAndItsReferencesFollowIt) {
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
  EXPECT_EQ(e->bone.get(), &GameObject::Find("Canvas/Hud/Button")->transform())
      << "the template's own path moved along";
  // Must be an ASSERT, because the next line dereferences the target.
  ASSERT_TRUE(e->onClick.target);
  EXPECT_EQ(&e->onClick.target->gameObject(), GameObject::Find("Canvas/Hud/Button"));
  EXPECT_TRUE(e->target) << "an override's reference is a scene path";
  // The entry's transform gives a rotation and no position, so the two checks here tell the keys
  // apart: (1, 2, 3) comes from the template and the yaw of 90 from the scene.
  EXPECT_EQ(hud->transform().localPosition(), Vector3(1, 2, 3)) << "pose keys not given stay the template's";
  EXPECT_NEAR(hud->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(GameObject::Find("Canvas/Hud/Extra")) << "the entry's children are added";
  // Placed at the top under its own name, nothing needs to move.
  Everything* plain = PanelAt(GameObject::Find("Panel"));
  ASSERT_TRUE(plain);
  // Still the template's 4, which shows that the 9 given to Hud stayed with that one copy and did
  // not change the shared template.
  EXPECT_EQ(plain->count, 4);
  EXPECT_EQ(plain->bone.get(), &GameObject::Find("Panel/Button")->transform());
}

// Paths have to survive two renames: Panel/Button becomes Screen/Left/Button inside Screen.json,
// then Main/Left/Button once the scene renames Screen to Main.
TEST_F(PlacedTemplateTest, TemplatesPlaceTemplatesAndPoolCopiesCarryThem) {
  SceneFileResult r = Load(R"({"objects": [{"template": "templates/Screen.json", "name": "Main"}]})");
  ASSERT_TRUE(r.ok) << r.error;
  Everything* left = PanelAt(GameObject::Find("Main/Left"));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->bone.get(), &GameObject::Find("Main/Left/Button")->transform());
  // Goes through Prefab instead of a scene entry, while the scene's Main is still alive. A
  // reference that wrongly led to the scene's copy would therefore be caught below.
  GameObject* copy = Prefab::Load("templates/Screen.json").Instantiate();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->transform().childCount(), 1);
  Everything* inCopy = PanelAt(&copy->transform().GetChild(0)->gameObject());
  ASSERT_TRUE(inCopy);
  // The bone is the button's transform, so its parent must be the first child of this very copy.
  // Comparing objects rather than names tells this copy's Left from the one under Main.
  EXPECT_EQ(&inCopy->bone->gameObject().transform().parent()->gameObject(),
            &copy->transform().GetChild(0)->gameObject());
}

// Three followers cover the ways a link gets its answer: Near has both links named by the scene,
// Idle has one set to null and one left out, and the one in Rig gets Anchor from Rig.json and
// Target from the scene.
TEST_F(PlacedTemplateTest, LinksPointTheCopyAtObjectsOfThePlacingFile) {
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Player", "components": [{"type": "TestTarget"}], "children": [{"name": "Hand"}]},
    {"name": "Cams", "children": [{"template": "templates/Follower.json", "name": "Near",
      "links": {"Target": "Player", "Anchor": "Player/Hand"}}]},
    {"template": "templates/Follower.json", "name": "Idle", "links": {"Target": null}},
    {"template": "templates/Rig.json", "links": {"Target": "Player"}}]})");
  ASSERT_TRUE(r.ok) << r.error;
  GameObject* player = GameObject::Find("Player");
  Everything* nearCam = PanelAt(GameObject::Find("Cams/Near"));
  ASSERT_TRUE(nearCam && player);
  // The Target link carries a component name and so yields a component. Anchor carries none, and
  // the Transform field takes the transform of the object it names.
  EXPECT_EQ(nearCam->target.get(), player->GetComponent<Target>()) << "the component the link asks for";
  EXPECT_EQ(nearCam->bone.get(), &GameObject::Find("Player/Hand")->transform()) << "a path below a root";
  EXPECT_EQ(nearCam->panel.get(), GameObject::Find("Cams/Near")) << "the template's own reference still moves";
  Everything* idle = PanelAt(GameObject::Find("Idle"));
  ASSERT_TRUE(idle);
  EXPECT_FALSE(idle->target) << "linked to nothing";
  EXPECT_FALSE(idle->bone) << "a link nobody names is nothing";
  // Neither placement gives a name, so both objects keep those from their templates and the path
  // is Rig/Follower.
  Everything* inRig = PanelAt(GameObject::Find("Rig/Follower"));
  ASSERT_TRUE(inRig);
  EXPECT_EQ(inRig->bone.get(), &GameObject::Find("Rig")->transform()) << "named by the template that places it";
  EXPECT_EQ(inRig->target.get(), player->GetComponent<Target>()) << "left open there, named by the scene";
  // Player is still in the scene at this point, yet the copy does not pick it up: a link is
  // answered by a placing entry and not by a search through live objects.
  GameObject* copy = Prefab::Load("templates/Follower.json").Instantiate();
  ASSERT_TRUE(copy && PanelAt(copy));
  EXPECT_FALSE(PanelAt(copy)->target) << "a pool copy has no placer to name its links";
}

// Each scene has one fault, and where a case expects a place, it is the path to the key at fault
// in the placing scene, such as /objects/1/links/Targt for a misspelt link of the second entry.
TEST_F(PlacedTemplateTest, BadPlacementsAreRefusedWithTheirPlace) {
  struct Case {
    const char* name;
    const char* scene;
    const char* error;
  };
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
      {"links not an object", R"({"objects": [{"template": "templates/Follower.json", "links": ["Player"]}]})",
       "/objects/0/links: wrong kind"},
      {"no such link",
       R"({"objects": [{"name": "P"}, {"template": "templates/Follower.json", "links": {"Targt": "P"}}]})",
       "/objects/1/links/Targt: template templates/Follower.json has no link 'Targt'"},
      {"link to no object",
       R"({"objects": [{"name": "P"}, {"name": "C", "children": [{"template": "templates/Follower.json",
           "links": {"Target": "P/Hand"}}]}]})",
       "/objects/1/children/0/links/Target: no object 'P/Hand' in this file to link to"},
      {"link not a path", R"({"objects": [{"template": "templates/Follower.json", "links": {"Target": 3}}]})",
       "/objects/0/links/Target: wrong kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFileResult r = Load(c.scene);
    EXPECT_FALSE(r.ok);
    // Searches anywhere in the message, so a case can leave out the file name in front or, as
    // "places itself" does, give just the telling words.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
  // Runs once after the loop, so an object left behind by whichever case shows up here.
  EXPECT_EQ(engine().objectCount(), 0u) << "nothing of a refused file is left";
}

}  // namespace
