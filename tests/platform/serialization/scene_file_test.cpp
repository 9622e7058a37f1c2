/*
 * Feeds JSON scenes, templates and data assets to the loader and checks the objects, shared assets
 * and error messages that come out. The same loaded components then serve to test bindings,
 * messages sent by name, copies of templates and the scene commands of the command line. Two
 * constants carry much of this: kFullScene uses the field kinds in their various spellings, and
 * kFullSceneDump is the full form it must come back as, so a new field of TestEverything has to be
 * added to the dump too. Tests of refused files step the engine where needed and then check that
 * no object exists.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "app/app.h"
#include "platform/clone_map.h"
#include "platform/engine.h"
#include "platform/serialization/scene_test_support.h"
#include "platform/tween/tween_animation.h"

using namespace engine;
using namespace scene_test;

namespace {

// Its references all lead to the Mesh child inside the same template. A copy is right when each of
// them leads to its own Mesh, which is why the tests of copies use this text.
const char* kCoinTemplate = R"({"objects": [{"name": "Coin",
  "components": [{"type": "TestEverything", "fields": {
    "bone": {"ref": "Coin/Mesh"}, "target": {"ref": "Coin/Mesh"},
    "onClick": {"object": "Coin/Mesh", "component": "TestTarget", "operation": "Click"}}}],
  "children": [{"name": "Mesh", "components": [{"type": "TestTarget"}]}]}]})";

// The costs 1 and 2 and the single row are asserted below, so that a table read from this file can
// be told from a default one.
const char* kTable = R"({"type": "TestTable", "fields": {"rows": [{"kind": "Boat", "costs": [1, 2]}]}})";

// Spelled loosely on purpose: a kind given as the number 5, a tint without its fourth value and
// references without a component. The dump writes them as "Coin", [1, 0, 0, 1] and with
// "component". Shark also refers to UI, which comes later in the list, so references can be
// settled only once all the objects exist.
const char* kFullScene = R"({"objects": [
  {"name": "Shark", "tag": "Player", "layer": "Player",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "TestEverything", "fields": {
     "flag": true, "count": -7, "speed": 0.1, "label": "HİT !", "range": [0.5, 1.5], "offset": [0, 1, -2],
     "plane": [1, 2, 3, 4], "turn": [10, 20, 30], "tint": [1, 0, 0], "kind": "Boat", "mask": ["Player", "Eatable"],
     "panel": {"ref": "UI"}, "bone": {"ref": "Shark/Bone"}, "target": {"ref": "Shark/Bone"},
     "any": {"ref": "UI", "component": "TestListener"},
     "points": [{"ref": "Shark"}, {"ref": "Shark/Bone"}, null],
     "rows": [{"kind": 5, "costs": [0, 10, 20], "values": [0.25]}],
     "row": {"kind": "Coin"},
     "icon": {"template": "templates/Coin.json"},
     "table": {"asset": "data/table.json"},
     "onClick": {"object": "Shark/Bone", "component": "TestTarget", "operation": "Click"},
     "onPointerDown": [{"object": "UI", "component": "TestListener", "operation": "Ping"}]}}],
   "children": [{"name": "Bone", "active": false, "components": [{"type": "TestTarget", "enabled": false}]}]},
  {"name": "UI", "components": [{"type": "TestListener"}]}]})";

// What the inspector shows for kFullScene: every field, the defaults included.
const char* kFullSceneDump = R"({"objects": [
  {"name": "Shark", "tag": "Player", "layer": "Player", "active": true,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "TestEverything", "enabled": true, "fields": {
     "flag": true, "count": -7, "speed": 0.1, "label": "HİT !", "range": [0.5, 1.5], "offset": [0, 1, -2],
     "plane": [1, 2, 3, 4], "turn": [10, 20, 30], "tint": [1, 0, 0, 1], "kind": "Boat", "mask": ["Player", "Eatable"],
     "panel": {"ref": "UI"}, "bone": {"ref": "Shark/Bone"},
     "target": {"ref": "Shark/Bone", "component": "TestTarget"},
     "any": {"ref": "UI", "component": "TestListener"},
     "points": [{"ref": "Shark"}, {"ref": "Shark/Bone"}, null],
     "rows": [{"kind": "Coin", "costs": [0, 10, 20], "values": [0.25]}],
     "row": {"kind": "Coin", "costs": [], "values": []},
     "icon": {"template": "templates/Coin.json"},
     "table": {"asset": "data/table.json"},
     "onClick": {"object": "Shark/Bone", "component": "TestTarget", "operation": "Click"},
     "onPointerDown": [{"object": "UI", "component": "TestListener", "operation": "Ping"}]}}],
   "children": [{"name": "Bone", "tag": "Untagged", "layer": "Default", "active": false,
     "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
     "components": [{"type": "TestTarget", "enabled": false, "fields": {}}], "children": []}]},
  {"name": "UI", "tag": "Untagged", "layer": "Default", "active": true,
   "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
   "components": [{"type": "TestListener", "enabled": true, "fields": {}}], "children": []}]})";

class SceneFileLoadTest : public SceneFileTest {
 protected:
  // kFullScene names both of these files, so it would be refused without them. A test may write
  // its own version over them, but an asset that has been loaded already keeps its first content.
  void Configure(EngineConfig& config) override {
    SceneFileTest::Configure(config);
    Write("templates/Coin.json", kCoinTemplate);
    Write("data/table.json", kTable);
  }
};

TEST_F(SceneFileLoadTest, SceneRoundTripsThroughTheDump) {
  SceneFileResult r = Load(kFullScene);
  ASSERT_TRUE(r.ok) << r.error;
  // Both sides are parsed again, so spacing and the order of keys do not matter and the constant
  // can be laid out for reading.
  EXPECT_EQ(nlohmann::json::parse(DumpObjects(r.roots).dump()), nlohmann::json::parse(kFullSceneDump));

  // The dump is itself a scene file that loads into the same objects.
  const std::string dumped = DumpObjects(r.roots).dump();
  // The text was taken beforehand because a dump reads live objects. Removing the first set leaves
  // the second load to stand on the text alone.
  for (GameObject* go : r.roots) Object::DestroyImmediate(go);
  SceneFileResult again = Load(dumped);
  ASSERT_TRUE(again.ok) << again.error;
  // Compared as text this time, which is stricter: a second pass must give the same keys in the
  // same order and the same spelling of numbers.
  EXPECT_EQ(DumpObjects(again.roots).dump(), dumped);
}

TEST_F(SceneFileLoadTest, LoadedValuesReachTheComponents) {
  SceneFileResult r = Load(kFullScene);
  ASSERT_TRUE(r.ok) << r.error;
  // Roots come back in the order of the file: Shark is 0 and UI is 1.
  GameObject& shark = *r.roots[0];
  auto* c = shark.GetComponent<Everything>();
  ASSERT_NE(c, nullptr);
  GameObject& bone = shark.transform().GetChild(0)->gameObject();
  // Player is layer 8. The mask below sets one bit for each named layer, 8 for Player and 10 for
  // Eatable, which gives 256 + 1024 = 1280.
  EXPECT_EQ(shark.layer(), 8);
  EXPECT_EQ(shark.tag(), "Player");
  EXPECT_NEAR(shark.transform().forward().x, 1.0f, 1e-5f);  // a yaw of 90 faces right
  EXPECT_EQ(c->mask, (1 << 8) | (1 << 10));
  EXPECT_EQ(c->kind, Kind::Boat);
  // The scene gives this kind as the number 5, so a member can be named by its value as well as by
  // its name.
  EXPECT_EQ(c->rows[0].kind, Kind::Coin);
  EXPECT_EQ(c->bone.get(), &bone.transform());
  // The scene names just the object Shark/Bone. The type of the field decides which component on
  // it is meant.
  EXPECT_EQ(c->target.get(), bone.GetComponent<Target>());
  EXPECT_EQ(c->panel.get(), r.roots[1]);
  EXPECT_EQ(c->any.get(), r.roots[1]->GetComponent<Listener>());
  ASSERT_EQ(c->points.size(), 3u);
  // A null in a list keeps its place as an empty reference, so the entries after it would not
  // shift.
  EXPECT_EQ(c->points[2].get(), nullptr);
  // Bone is inactive and its component disabled, yet the references to both above were resolved.
  EXPECT_FALSE(bone.activeSelf());
  EXPECT_FALSE(bone.GetComponent<Target>()->enabled());
  ASSERT_NE(c->table, nullptr);
  EXPECT_EQ(c->table->rows[0].costs, (std::vector<int32_t>{1, 2}));
  // A template field remembers the path it was given, which is what lets the dump write it back.
  EXPECT_EQ(c->icon.path(), "templates/Coin.json");
  // References were set before anything woke up.
  EXPECT_TRUE(c->boneSetOnAwake);

  // A list in the file replaces the default list whole: its entries start from
  // the record's defaults.
  SceneFileResult partial = Load(R"({"objects": [{"components": [{"type": "TestEverything",
    "fields": {"rows": [{"kind": "Coin"}]}}]}]})");
  // This scene gives a single row with just a kind. One row with empty costs shows that nothing of
  // the list the component starts with was merged in.
  ASSERT_TRUE(partial.ok) << partial.error;
  const auto& rows = partial.roots[0]->GetComponent<Everything>()->rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, Kind::Coin);
  EXPECT_TRUE(rows[0].costs.empty());
}

// Both scenes stay loaded side by side, so the pointers compared at the end belong to live
// components.
TEST_F(SceneFileLoadTest, DataAssetsAreLoadedOnceAndShared) {
  SceneFileResult first = Load(kFullScene);
  ASSERT_TRUE(first.ok) << first.error;
  // Editing the file later changes nothing for this run: the asset is shared.
  Write("data/table.json", R"({"type": "TestTable", "fields": {"rows": []}})");
  // The file now has no rows, so a second reading would give an empty table.
  SceneFileResult second = Load(kFullScene);
  ASSERT_TRUE(second.ok) << second.error;
  auto* a = first.roots[0]->GetComponent<Everything>();
  auto* b = second.roots[0]->GetComponent<Everything>();
  // The same pointer means the same object and not an equal copy. The single row on the next line
  // comes from the file as it was first read.
  EXPECT_EQ(a->table.get(), b->table.get());
  EXPECT_EQ(b->table->rows.size(), 1u);
}

TEST_F(SceneFileLoadTest, AssetsAndTemplatesThatNameThemselvesLoad) {
  // The table's next field leads back to the table itself. The loader has to know the asset before
  // it has finished its fields, or reading it would start over without end.
  Write("data/loop.json", R"({"type": "TestTable", "fields": {"next": {"asset": "data/loop.json"}}})");
  Write("templates/Spawner.json", R"({"objects": [{"name": "Spawner", "components": [{"type": "TestEverything",
    "fields": {"icon": {"template": "templates/Spawner.json"}, "table": {"asset": "data/loop.json"}}}]}]})");
  SceneFileResult r = Load(R"({"objects": [{"name": "S", "components": [{"type": "TestEverything",
    "fields": {"icon": {"template": "templates/Spawner.json"}}}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  // Naming a template in a field only refers to it, so one copy is made and not an endless chain.
  // That is the difference from a template that places itself as a child.
  GameObject* copy = r.roots[0]->GetComponent<Everything>()->icon.Instantiate();
  ASSERT_NE(copy, nullptr);
  auto* c = copy->GetComponent<Everything>();
  EXPECT_EQ(c->icon.path(), "templates/Spawner.json");
  // The loop closes on the same object: one reading of data/loop.json serves both the component
  // and the table's own field.
  EXPECT_EQ(c->table->next.get(), c->table.get());
  c->table->next.reset();  // the test's own loop, broken so that it can be freed
}

TEST_F(SceneFileLoadTest, FilesThatNameARefusedFileBackAreRefusedToo) {
  // Each first file names a second, which names the first back while it is
  // still being read; the first is then refused for a fault of its own.
  Write("templates/A.json", R"({"objects": [{"name": "A", "components": [
    {"type": "TestEverything", "fields": {"icon": {"template": "templates/B.json"}}},
    {"type": "TestEverything", "fields": {"count": "x"}}]}]})");
  Write("templates/B.json", R"({"objects": [{"name": "B", "components": [
    {"type": "TestEverything", "fields": {"icon": {"template": "templates/A.json"}}}]}]})");
  // The fault of this asset is the unknown key after its icon. By the time it is met,
  // templates/T.json has been read and has already referred back here.
  Write("data/a.json", R"({"type": "TestTable", "fields": {"icon": {"template": "templates/T.json"}, "bogus": 1}})");
  Write("templates/T.json", R"({"objects": [{"name": "T", "components": [
    {"type": "TestEverything", "fields": {"table": {"asset": "data/a.json"}}}]}]})");
  Write("templates/C.json", R"({"objects": [{"name": "C", "components": [
    {"type": "TestEverything", "fields": {"table": {"asset": "data/c.json"}}},
    {"type": "TestEverything", "fields": {"count": "x"}}]}]})");
  Write("data/c.json", R"({"type": "TestTable", "fields": {"icon": {"template": "templates/C.json"}}})");
  struct Case {
    const char* first;
    const char* second;
    const char* message;  // for the scene naming the second
  };
  // The three cases are two templates, an asset with a template, and a template with an asset.
  // Each message is a chain from the scene down to the real fault, with every file on the way
  // adding its own place.
  const Case cases[] = {
      {R"({"icon": {"template": "templates/A.json"}})", R"({"icon": {"template": "templates/B.json"}})",
       "test.json: /objects/0/components/0/fields/icon/template: template templates/B.json is refused: "
       "templates/B.json: /objects/0/components/0/fields/icon/template: template templates/A.json is refused: "
       "templates/A.json: /objects/0/components/1/fields/count: wrong kind: expected a whole number, found a string"},
      {R"({"table": {"asset": "data/a.json"}})", R"({"icon": {"template": "templates/T.json"}})",
       "test.json: /objects/0/components/0/fields/icon/template: template templates/T.json is refused: "
       "templates/T.json: /objects/0/components/0/fields/table/asset: asset data/a.json is refused: data/a.json: "
       "/fields/bogus: unknown field 'bogus' of TestTable"},
      {R"({"icon": {"template": "templates/C.json"}})", R"({"table": {"asset": "data/c.json"}})",
       "test.json: /objects/0/components/0/fields/table/asset: asset data/c.json is refused: data/c.json: "
       "/fields/icon/template: template templates/C.json is refused: templates/C.json: "
       "/objects/0/components/1/fields/count: wrong kind: expected a whole number, found a string"},
  };
  // Wraps a fields object in a scene of one object with one component, hence the
  // /objects/0/components/0/fields at the start of each message.
  auto scene = [](const char* fields) {
    return std::string(R"({"objects": [{"components": [{"type": "TestEverything", "fields": )") + fields + "}]}]}";
  };
  for (const Case& c : cases) {
    // The order matters: loading the first file has the second read while the first is unfinished.
    // The second must not stay behind as usable once the first is refused.
    EXPECT_FALSE(Load(scene(c.first)).ok) << c.first;
    SceneFileResult r = Load(scene(c.second));
    EXPECT_FALSE(r.ok) << c.second;
    EXPECT_EQ(r.error, c.message);
    EXPECT_TRUE(r.roots.empty());
  }
  // Asking by path gives the same answer as a scene does: B has no fault of its own but refers to
  // a refused file.
  EXPECT_TRUE(Prefab::Load("templates/B.json").empty());
  // Two steps let anything half made wake up or go away before the count is taken.
  Step(2);
  EXPECT_EQ(engine().objectCount(), 0u);
}

TEST_F(SceneFileLoadTest, TemplateCopiesPointIntoThemselves) {
  Prefab coin = Prefab::Load("templates/Coin.json");
  ASSERT_FALSE(coin.empty());
  // A parent for the three copies. It is made by hand, so its name has no "(Clone)" added, unlike
  // the copies checked below.
  GameObject* parent = GameObject::Create("Pool");
  std::vector<GameObject*> copies;
  for (int i = 0; i < 3; ++i) copies.push_back(coin.Instantiate(&parent->transform()));
  for (GameObject* copy : copies) {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Coin(Clone)");
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    auto* c = copy->GetComponent<Everything>();
    // Find on a transform looks below that transform, so this is the copy's own Mesh even though
    // its siblings each have one of the same name.
    Transform* mesh = copy->transform().Find("Mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(c->bone.get(), mesh);
    EXPECT_EQ(c->target.get(), mesh->gameObject().GetComponent<Target>());
    EXPECT_TRUE(c->boneSetOnAwake);
    // Clicks all the copies first and counts afterwards. If two copies shared a target, one mesh
    // would show 2 clicks and another 0.
    c->onClick.Invoke();
  }
  // Each copy's click reached its own mesh only.
  for (GameObject* copy : copies)
    EXPECT_EQ(copy->transform().Find("Mesh")->gameObject().GetComponent<Target>()->clicks, 1);
  // One target for each of the three copies. Loading the template must not wake a target of its
  // own, or the count would be 4.
  EXPECT_EQ(Target::awakened, 3);

  // Placing a copy in the world.
  GameObject* placed = coin.Instantiate(Vector3{5, 0, 1}, math::Euler(0, 180, 0));
  EXPECT_EQ(placed->transform().position(), (Vector3{5, 0, 1}));
  // Given a pose and no parent, the copy becomes a root, so its position can be compared directly
  // in world space.
  EXPECT_EQ(placed->transform().parent(), nullptr);

  // Code asking for a template outside the assets folder, or one that is not there, gets nothing.
  EXPECT_TRUE(Prefab::Load("../../etc/passwd").empty());
  EXPECT_TRUE(log.Contains("'../../etc/passwd' is not a file inside the assets folder"));
  EXPECT_TRUE(Prefab::Load("templates/Missing.json").empty());
  EXPECT_TRUE(log.Contains("templates/Missing.json: cannot be read"));
  // An empty prefab gives null instead of failing, so a caller can pass on the result of a refused
  // Load and test the copy.
  EXPECT_EQ(Prefab().Instantiate(), nullptr);
}

// A copy of a live object follows two rules: a reference to something inside the copied tree moves
// to the matching part of the copy, and one that leads outside stays as it is. The points list
// mixes both, so the choice has to be made for each entry.
TEST_F(SceneFileLoadTest, CopiesOfSceneObjectsRemapRegisteredReferences) {
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Outside", "components": [{"type": "TestTarget"}]},
    {"name": "Fish", "components": [{"type": "TestEverything", "fields": {
      "bone": {"ref": "Fish/Tail"}, "points": [{"ref": "Fish/Tail"}, {"ref": "Outside"}],
      "target": {"ref": "Outside"}, "icon": {"ref": "Fish/Tail"},
      "onClick": {"object": "Fish/Tail", "component": "TestTarget", "operation": "Click"}}}],
     "children": [{"name": "Tail", "components": [{"type": "TestTarget"}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  // Copies the object in the scene and not a file, so what it holds at that moment is what the
  // copy starts from.
  GameObject* copy = Prefab::FromObject(*r.roots[1]).Instantiate();
  ASSERT_NE(copy, nullptr);
  auto* c = copy->GetComponent<Everything>();
  Transform* tail = copy->transform().Find("Tail");
  EXPECT_EQ(c->bone.get(), tail);
  EXPECT_EQ(c->points[0].get(), tail);
  EXPECT_EQ(c->points[1].get(), &r.roots[0]->transform());  // outside the copy: kept
  EXPECT_EQ(c->target.get(), r.roots[0]->GetComponent<Target>());
  // An icon can also hold a scene object in place of a template file. It is then remapped like the
  // other references.
  EXPECT_EQ(c->icon.object(), &tail->gameObject());
  EXPECT_EQ(c->onClick.target.get(), tail->gameObject().GetComponent<Target>());
}

TEST_F(SceneFileLoadTest, SiblingsMayShareANameUntilAReferenceGoesThroughThem) {
  SceneFileResult r = Load(R"({"objects": [{"name": "Wave", "children": [{"name": "Fish"}, {"name": "Fish"}]},
    {"name": "Shark", "components": [{"type": "TestEverything", "fields": {"panel": {"ref": "Wave"}}}]}]})");
  // Wave has two children named Fish, but the reference stops at Wave and is unambiguous. The
  // refusal for a path that does go through such a pair is in the table below.
  EXPECT_TRUE(r.ok) << r.error;
}

// --- refusals ------------------------------------------------------------------------

struct BadFile {
  // Also becomes the name of the test once everything but letters and digits is dropped. Those
  // names must differ within the suite, so two entries may not differ in spaces or punctuation
  // alone.
  const char* what;
  // The whole scene file. Apart from the two that fail while being parsed, each is well-formed
  // JSON with a single fault.
  const char* text;
  const char* message;  // the whole message, or its start for malformed JSON
};
// Test listings show the case by its name, not its bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.what; }

// Every case puts a TestTarget before the fault, so that anything made would show.
const BadFile kBadFiles[] = {
    {"malformed JSON", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget"}]})",
     "test.json: malformed JSON: parse error at line 1, column"},
    {"number beyond any float", R"({"objects": [{"components": [{"type": "TestTarget"}]}], "n": 1E5555})",
     "test.json: malformed JSON: number overflow parsing '1E5555'"},
    {"unknown type", R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "Nope"}]}]})",
     "test.json: /objects/0/components/1/type: unknown type 'Nope'"},
    {"unknown field of a component",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"sped": 1}}]}]})",
     "test.json: /objects/0/components/1/fields/sped: unknown field 'sped' of TestEverything"},
    {"unknown field of an object", R"({"objects": [{"components": [{"type": "TestTarget"}]}, {"nmae": "B"}]})",
     "test.json: /objects/1/nmae: unknown field 'nmae' of an object"},
    {"unknown field of a record",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything",
        "fields": {"rows": [{"kind": "Coin"}, {"price": 3}]}}]}]})",
     "test.json: /objects/0/components/1/fields/rows/1/price: unknown field 'price' of TestRow"},
    {"unknown member by name",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"kind": "Shark"}}]}]})",
     "test.json: /objects/0/components/1/fields/kind: unknown member 'Shark' of TestKind"},
    {"unknown member by value",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"kind": 7}}]}]})",
     "test.json: /objects/0/components/1/fields/kind: unknown member 7 of TestKind"},
    {"wrong kind",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"speed": "fast"}}]}]})",
     "test.json: /objects/0/components/1/fields/speed: wrong kind: expected a number, found a string"},
    {"wrong kind of vector",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"offset": [1, 2]}}]}]})",
     "test.json: /objects/0/components/1/fields/offset: wrong kind: expected a list of 3 numbers, found a list"},
    {"wrong kind of component",
     R"({"objects": [{"name": "A", "components": [{"type": "TestListener"}, {"type": "TestTarget"},
        {"type": "TestEverything", "fields": {"bone": {"ref": "A", "component": "TestListener"}}}]}]})",
     "test.json: /objects/0/components/2/fields/bone/component: wrong kind: expected a Transform reference, found "
     "TestListener"},
    {"number too large",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"count": 3000000000}}]}]})",
     "test.json: /objects/0/components/1/fields/count: out of range: 3000000000 is not a 32-bit whole number"},
    {"dangling reference",
     R"({"objects": [{"name": "Shark", "components": [{"type": "TestTarget"}, {"type": "TestEverything",
        "fields": {"points": [{"ref": "Shark"}, {"ref": "Shark/Tail"}]}}]}]})",
     "test.json: /objects/0/components/1/fields/points/1/ref: dangling reference: no object 'Shark/Tail' in this file"},
    {"reference to a missing component",
     R"({"objects": [{"name": "A", "components": [{"type": "TestEverything", "fields": {"target": {"ref": "B"}}}]},
        {"name": "B", "components": [{"type": "TestListener"}]}]})",
     "test.json: /objects/0/components/0/fields/target: dangling reference: 'B' has no TestTarget"},
    {"duplicate sibling name in a reference",
     R"({"objects": [{"name": "A", "children": [{"name": "Bone"}, {"name": "Bone"}],
        "components": [{"type": "TestTarget"}, {"type": "TestEverything", "fields": {"bone": {"ref": "A/Bone"}}}]}]})",
     "test.json: /objects/0/components/1/fields/bone/ref: ambiguous reference 'A/Bone': two objects named 'Bone' under "
     "'A'"},
    {"unknown layer", R"({"objects": [{"components": [{"type": "TestTarget"}]}, {"layer": "Sky"}]})",
     "test.json: /objects/1/layer: unknown layer 'Sky'"},
    {"unknown tag", R"({"objects": [{"components": [{"type": "TestTarget"}]}, {"tag": "Whale"}]})",
     "test.json: /objects/1/tag: unknown tag 'Whale'"},
    {"unknown operation",
     R"({"objects": [{"name": "A", "components": [{"type": "TestTarget"}, {"type": "TestEverything",
        "fields": {"onClick": {"object": "A", "component": "TestTarget", "operation": "Explode"}}}]}]})",
     "test.json: /objects/0/components/1/fields/onClick/operation: unknown operation 'Explode' of TestTarget"},
    {"asset path leaving the assets folder",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything",
        "fields": {"table": {"asset": "data/../../secret.json"}}}]}]})",
     "test.json: /objects/0/components/1/fields/table/asset: 'data/../../secret.json' is not a file inside the assets "
     "folder"},
    {"template with two roots",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything",
        "fields": {"icon": {"template": "templates/Two.json"}}}]}]})",
     "test.json: /objects/0/components/1/fields/icon/template: template templates/Two.json is refused: "
     "templates/Two.json: /objects: a template holds exactly one root object, not 2"},
    {"bad data asset",
     R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "TestEverything",
        "fields": {"table": {"asset": "data/bad.json"}}}]}]})",
     "test.json: /objects/0/components/1/fields/table/asset: asset data/bad.json is refused: data/bad.json: "
     "/fields/rows/0/kind: unknown member 'Whale' of TestKind"},
    {"Transform as a component", R"({"objects": [{"components": [{"type": "TestTarget"}, {"type": "Transform"}]}]})",
     "test.json: /objects/0/components/1/type: an object has exactly one Transform; its pose goes in \"transform\""},
};

// Runs the one test below once for each entry of kBadFiles. It builds on SceneFileTest, so the
// coin template and the table of the loading tests are not written here.
class SceneFileRefusalTest : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {
 protected:
  void Configure(EngineConfig& config) override {
    SceneFileTest::Configure(config);
    // Good JSON, and two roots would be fine in a scene, but a template may have just one. The
    // entry "template with two roots" names this file.
    Write("templates/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    // The fault lies in a file that the scene names, so the message has to give both the place in
    // the scene and the place in the asset.
    Write("data/bad.json", R"({"type": "TestTable", "fields": {"rows": [{"kind": "Whale"}]}})");
  }
};

TEST_P(SceneFileRefusalTest, RefusedWithOneMessageAndNothingMade) {
  const BadFile& bad = GetParam();
  SceneFileResult r = Load(bad.text);
  EXPECT_FALSE(r.ok);
  // rfind from position 0 finds the text only at the start of the message, so this is a prefix
  // check. It is the one that applies to all cases.
  EXPECT_EQ(r.error.rfind(bad.message, 0), 0u) << r.error;
  // Picks the exception by its name, so renaming that entry would make it face the full comparison
  // below with a message that holds just the beginning.
  if (std::string(bad.what) != "malformed JSON") {  // the parser's wording of the place may change
    EXPECT_EQ(r.error, bad.message);
  }
  EXPECT_TRUE(r.roots.empty());
  // The TestTarget placed before the fault would be awake after these steps if it had been made,
  // and would then show in both checks below.
  Step(2);
  EXPECT_EQ(engine().objectCount(), 0u);
  EXPECT_EQ(Target::awakened, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SceneFileRefusalTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           std::string name;
                           // Keeps letters and digits, as test names allow neither spaces nor
                           // dashes: "unknown field of a record" becomes unknownfieldofarecord.
                           // The cast is needed because isalnum is undefined for a negative char.
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// --- scenes by build index -------------------------------------------------------------

TEST_F(SceneFileTest, ScenesLoadByBuildIndexAndARefusedOneMakesNothing) {
  // These two file names have to match entries 0 and 1 of the build list, since the scenes are
  // loaded by number below. The first is sound and has two targets to count.
  Write("scenes/First.json", R"({"objects": [{"name": "A", "components": [{"type": "TestTarget"}]},
                                             {"name": "B", "components": [{"type": "TestTarget"}]}]})");
  Write("scenes/Second.json",
        R"({"objects": [{"name": "C", "components": [{"type": "TestTarget"}, {"type": "Nope"}]}]})");
  // Takes effect within the call, so the scene can be inspected on the next line. LoadScene
  // further down is carried out by the following Step.
  SceneManager::LoadSceneNow(0);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
  ASSERT_EQ(SceneManager::GetActiveScene().rootObjects().size(), 2u);
  EXPECT_EQ(Target::awakened, 2);

  SceneManager::LoadScene(1);
  Step();
  // The refused scene still replaces the old one: A and B are gone and nothing has taken their
  // place.
  EXPECT_TRUE(SceneManager::GetActiveScene().rootObjects().empty());
  // C has a sound TestTarget in front of the unknown type. A count of 3 here would mean that the
  // object was begun before the whole file had been accepted.
  EXPECT_EQ(Target::awakened, 2);
  // Two entries are expected in the log: the exact place and reason, and then the outcome for the
  // scene as a whole.
  EXPECT_TRUE(log.Contains("scenes/Second.json: /objects/0/components/1/type: unknown type 'Nope'"));
  EXPECT_TRUE(log.Contains("Scene scenes/Second.json could not be loaded"));
}

// --- bindings and messages ---------------------------------------------------------------

TEST_F(SceneFileTest, BindingsRunTheNamedOperationOfTheNamedComponent) {
  // Panel has two components that both offer Ping, so the object and the operation are not enough
  // to tell which is meant. The bindings name the component as well.
  SceneFileResult r = Load(R"({"objects": [
    {"name": "Button", "components": [{"type": "TestEverything", "fields": {
      "onClick": {"object": "Panel", "component": "TestTarget", "operation": "Ping"},
      "onPointerDown": [{"object": "Panel", "component": "TestListener", "operation": "Ping"},
                        {"object": "Panel", "component": "TestTarget", "operation": "Click"}]}}]},
    {"name": "Panel", "components": [{"type": "TestListener"}, {"type": "TestTarget"}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  auto* button = r.roots[0]->GetComponent<Everything>();
  auto* target = r.roots[1]->GetComponent<Target>();
  auto* listener = r.roots[1]->GetComponent<Listener>();
  button->onClick.Invoke();
  EXPECT_EQ(target->pings, 1);
  // Stays at 0 although the listener sits on the same object and comes first there.
  EXPECT_EQ(listener->pings, 0);
  // Runs both bindings of the list, each on a different component of Panel.
  InvokeAll(button->onPointerDown);
  EXPECT_EQ(listener->pings, 1);
  EXPECT_EQ(target->clicks, 1);
  // Still 1 from the earlier click, so the Ping in the list reached the listener alone.
  EXPECT_EQ(target->pings, 1);

  // A destroyed target counts as absent.
  Object::Destroy(target);
  Step();
  // The binding still names the destroyed component. Invoking it must do nothing and, as the next
  // line checks, must not complain in the log either.
  button->onClick.Invoke();
  EXPECT_FALSE(log.Contains("Ping"));
}

TEST_F(SceneFileTest, SendMessageRunsEveryComponentThatOffersTheOperation) {
  // Built in code without a scene file, since messages depend only on the components and the
  // operations registered for their types.
  GameObject* go = GameObject::Create("Receiver");
  auto* target = go->AddComponent<Target>();
  auto* listener = go->AddComponent<Listener>();
  go->SendMessage("Ping");
  EXPECT_EQ(target->pings, 1);
  EXPECT_EQ(listener->pings, 1);
  // The listener is passed over here. One receiver that offers the operation is enough for the
  // message to count as received.
  go->SendMessage("Click");
  EXPECT_EQ(target->clicks, 1);
  // A subclass answers with the operations its registered base offers.
  auto* derived = go->AddComponent<DerivedTarget>();
  go->SendMessage("Click");
  // The plain target has now heard two clicks and the derived one its first, so both ran for the
  // same message.
  EXPECT_EQ(target->clicks, 2);
  EXPECT_EQ(derived->clicks, 1);
  EXPECT_EQ(log.Count("no receiver"), 0);

  go->SendMessage("Explode");
  // Has to be an ASSERT, because the entry is indexed right after. It also shows that the
  // successful messages above logged nothing.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log.entries()[0].message, "SendMessage Explode has no receiver!");
  // The context carries the name of the object the message was sent to, which the message text
  // itself leaves out.
  EXPECT_EQ(log.entries()[0].context, "Receiver");
}

// Destroys what it is told to when pinged, as a receiver that cleans up after itself.
class Remover : public Behaviour {
 public:
  // Typed as Object so that it can hold either a component or a whole object; the test below uses
  // both.
  Ref<Object> victim;
  void Ping() { Object::Destroy(victim.get()); }
};
// Null stands where other types pass their field visitor, as this one has no fields to load. The
// list gives the operation its name and the method to run.
const ComponentRegistration<Remover> kRegisterRemover("TestRemover", nullptr, {{"Ping", &Remover::Ping}});

TEST_F(SceneFileTest, AMessageSkipsAReceiverThatAnEarlierOneDestroyed) {
  // Destroying the component and destroying the object that holds it are separate cases, because
  // in the second the target itself is not the one passed to Destroy.
  const std::pair<const char*, bool> cases[] = {{"the receiver alone", false}, {"its whole object", true}};
  for (const auto& [name, wholeObject] : cases) {
    SCOPED_TRACE(name);
    GameObject* go = GameObject::Create("Receiver");
    // Has to be added before the target. Receivers run in the order of the components, and the
    // remover must have its turn first for the target to be skipped.
    auto* remover = go->AddComponent<Remover>();
    auto* target = go->AddComponent<Target>();
    // The casts are needed because the two branches have unrelated pointer types, and the
    // conditional operator wants a common one.
    remover->victim = wholeObject ? static_cast<Object*>(go) : static_cast<Object*>(target);
    go->SendMessage("Ping");
    // Read before Step, while the target is marked as destroyed but its memory is still there.
    // After the Step it could no longer be looked at.
    EXPECT_EQ(target->pings, 0);
    Step();
  }
  // One already on its way out before the message still hears it, as until now.
  GameObject* go = GameObject::Create("Doomed");
  auto* target = go->AddComponent<Target>();
  // The order is the point here: this object was marked before the message was sent, not while it
  // was running, so its components still take part.
  Object::Destroy(go);
  go->SendMessage("Ping");
  EXPECT_EQ(target->pings, 1);
}

// A message sent from one component's hook: what the receiver starts is the
// receiver's, and goes on when the sender is gone (a button that closes its panel).
TEST_F(SceneFileTest, WhatAMessageStartsBelongsToTheReceiverNotTheSender) {
  GameObject* sender = GameObject::Create("Sender");
  // The sender needs a component of its own, because what gets started is counted as belonging to
  // a component.
  auto* senderComponent = sender->AddComponent<Listener>();
  GameObject* title = GameObject::Create("Title");
  auto* grow = title->AddComponent<TweenAnimation>();
  grow->endValue = Vector3(3.0f);
  grow->duration = 1.0f;
  // Without this the tween could start on its own, and the test would say nothing about the one
  // the message starts.
  grow->autoPlay = false;
  {
    // Marks the sender's component as the one now running, as if the message came from one of its
    // hooks. SendMessage has to switch this to the receiver while Restart runs, or the new tween
    // would belong to the sender.
    RunningScope running(senderComponent);
    title->SendMessage("Restart");
  }
  // Checked before the sender goes, so that a tween that never started is not mistaken for one
  // that was ended.
  ASSERT_TRUE(grow->tween().IsActive());
  Object::Destroy(sender);
  // Lets the destruction take effect and the tween move on. The steps must add up to less than the
  // duration of 1, so that the tween is still active for the next check.
  Step(3);
  EXPECT_TRUE(grow->tween().IsActive()) << "the sender's end ended the receiver's tween";
  // The scale starts at 1 and heads for 3, so anything above 1 shows that the tween is really
  // advancing and not just marked as active.
  EXPECT_GT(title->transform().localScale().x, 1.0f);
}

// --- the command line ---------------------------------------------------------------------

TEST_F(SceneFileLoadTest, SceneCheckAndDumpCommands) {
  // This scene refers to the coin template and the table that the fixture writes, so it passes the
  // check only with those two in place.
  Write("scenes/Good.json", kFullScene);
  Write("scenes/Bad.json", R"({"objects": [{"layer": "Sky"}]})");
  Write("templates/Two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
  Write("data/bad.json", R"({"type": "TestTable", "fields": {"rows": [{"kind": "Whale"}]}})");
  struct Case {
    std::vector<std::string> args;
    // 0 when all the files are sound, 1 when a file is refused, 2 when the command itself is
    // wrong, such as a missing file argument or an unknown word.
    int status;
    std::string err;
  };
  // Full paths, as a user would type them. The messages repeat the path as given, so the expected
  // texts are built from the same strings.
  const std::string good = PathOf("scenes/Good.json"), bad = PathOf("scenes/Bad.json");
  const std::string two = PathOf("templates/Two.json"), coin = PathOf("templates/Coin.json");
  const std::string table = PathOf("data/table.json"), badTable = PathOf("data/bad.json");
  // One check command takes scenes, templates and data assets together and applies the rules of
  // each: two roots are fine in Good.json but not in Two.json. A sound file prints nothing, so
  // with good and bad given together only the bad one is reported.
  const Case cases[] = {
      {{"scene", "check", good, coin, table}, 0, ""},
      {{"scene", "check", badTable}, 1, badTable + ": /fields/rows/0/kind: unknown member 'Whale' of TestKind\n"},
      {{"scene", "check", good, bad}, 1, bad + ": /objects/0/layer: unknown layer 'Sky'\n"},
      {{"scene", "check", two}, 1, two + ": /objects: a template holds exactly one root object, not 2\n"},
      {{"scene", "check", PathOf("scenes/Missing.json")}, 1, PathOf("scenes/Missing.json") + ": cannot be read\n"},
      {{"scene", "check"}, 2, "sharkgame: scene check needs at least one FILE\n"},
      {{"scene", "dump", good, bad}, 2, "sharkgame: scene dump needs exactly one FILE\n"},
      {{"scene", "list"}, 2, "sharkgame: unknown scene command 'list' (check or dump)\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    // The word after "scene" is added to the failure text to show which command went wrong.
    EXPECT_EQ(app::Main(c.args, out, err), c.status) << c.args[1];
    EXPECT_EQ(err.str(), c.err);
  }
  std::ostringstream out, err;
  ASSERT_EQ(app::Main({"scene", "dump", good}, out, err), 0) << err.str();
  // The same constant as for dumping loaded objects, so the command and DumpObjects have to stay
  // in step. Parsing both sides keeps the layout of the output out of the comparison.
  EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::parse(kFullSceneDump));
  // Checking and dumping leave nothing behind and wake nothing.
  EXPECT_EQ(engine().objectCount(), 0u);
  // The good scene has a target, so a command that ran the scene like a game would have raised
  // this count.
  EXPECT_EQ(Target::awakened, 0);
}

}  // namespace
