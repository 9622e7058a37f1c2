// What a scene, template, asset or build file may not do to the game: be
// something other than a regular file, be huge, leave the assets folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/scene.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_reading.h"
#include "platform/serialization/scene_test_support.h"

using namespace engine;
using namespace scene_test;
using scene_files::kMaxListEntries;

namespace {

// Base for the fixtures below, which add their own files in Configure. Tests that need no more
// than SceneWith or the plain setup use it directly.
class SceneFileLimitsTest : public SceneFileTest {
 protected:
  // A scene whose TestEverything names `fields`.
  static std::string SceneWith(const std::string& fields) {
    // The text is spliced in as it stands, so `fields` must be a complete JSON object, braces
    // included. With one object and one component, faults in it are reported under
    // /objects/0/components/0/fields.
    return R"({"objects": [{"components": [{"type": "TestEverything", "fields": )" + fields + "}]}]}";
  }
};

// --- only regular files of a bounded size are read -------------------------------------

// Each special file sits inside the assets folder under a name a designer might use.
struct SpecialFile {
  // Shown by SCOPED_TRACE when a check fails inside the loop.
  const char* what;
  // Path below the assets folder. It doubles as the display name given to the loader, so it also
  // appears at the front of the expected messages.
  const char* relative;
  const char* reason;  // what the message says after "cannot be read: "
  // What a scene naming it as an asset or template is told, when not that.
  const char* named = nullptr;
};

// The symlink has two answers. Reading the path directly follows the link and finds a device,
// while naming it from a scene first meets the rule that the real place must lie inside the assets
// folder. The sizes are spelled out, so a change to kMaxSceneFileBytes needs a change here:
// 67108864 is 64 * 1024 * 1024, and the file is one byte longer.
const SpecialFile kSpecialFiles[] = {
    {"FIFO", "scenes/Pipe.json", "is a FIFO"},
    {"device behind a symlink", "scenes/Zero.json", "is a character device",
     "'scenes/Zero.json' leads outside the assets folder"},
    {"folder", "scenes/Folder.json", "is a folder"},
    {"file one byte over the limit", "scenes/Huge.json", "is 67108865 bytes, more than the limit of 67108864"},
};

class SpecialFileTest : public SceneFileLimitsTest {
 protected:
  void Configure(EngineConfig& config) override {
    SceneFileLimitsTest::Configure(config);
    // Makes a folder whose own name ends in .json, so the extension says nothing about what is
    // there.
    std::filesystem::create_directories(PathOf("scenes/Folder.json"));
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A reader that
    // opened it without looking at its kind first would hang the test.
    ASSERT_EQ(::mkfifo(PathOf("scenes/Pipe.json").c_str(), 0600), 0);
    // Reading /dev/zero has no end, and the device reports no useful size, so a limit on the
    // reported size would not stop it; the kind of file has to be checked.
    std::filesystem::create_symlink("/dev/zero", PathOf("scenes/Zero.json"));
    // Sparse: the size is there without the disk space.
    Write("scenes/Huge.json", "");
    // resize_file needs an existing file, hence the Write before it. One byte over is the smallest
    // size that must be refused.
    std::filesystem::resize_file(PathOf("scenes/Huge.json"), kMaxSceneFileBytes + 1);
  }
};

// Sends each special file through five readers: scene check, loading from disk, an asset
// reference, a template reference and the build list. They must agree on the reason, though each
// puts its own context in front.
TEST_F(SpecialFileTest, EveryReadOfAFileRefusesWhatIsNotASmallRegularFile) {
  for (const SpecialFile& f : kSpecialFiles) {
    SCOPED_TRACE(f.what);
    const std::string path = PathOf(f.relative);
    const std::string expected = ": cannot be read: " + std::string(f.reason);
    // scene check and loading a scene from disk.
    EXPECT_EQ(CheckSceneFile(path, f.relative), f.relative + expected);
    SceneFileResult scene = LoadSceneFile(path, f.relative);
    EXPECT_FALSE(scene.ok);
    EXPECT_EQ(scene.error, f.relative + expected);
    // A shared asset and a template named by a scene.
    const std::string relative = f.relative;
    // This scene is itself sound and comes from memory, so the refusal can only come from the file
    // it names. For the FIFO the message ends in "asset scenes/Pipe.json is refused:
    // scenes/Pipe.json: cannot be read: is a FIFO".
    SceneFileResult asset = Load(SceneWith(R"({"table": {"asset": ")" + relative + R"("}})"));
    EXPECT_EQ(asset.error, "test.json: /objects/0/components/0/fields/table/asset: " +
                               (f.named ? f.named : "asset " + relative + " is refused: " + relative + expected));
    SceneFileResult copy = Load(SceneWith(R"({"icon": {"template": ")" + relative + R"("}})"));
    EXPECT_EQ(copy.error, "test.json: /objects/0/components/0/fields/icon/template: " +
                              (f.named ? f.named : "template " + relative + " is refused: " + relative + expected));
    // The build list.
    BuildSettings settings;
    std::string error;
    EXPECT_FALSE(BuildSettings::Load(path, settings, error));
    // The build list has no display name passed in, so its message starts with the full path
    // rather than the relative one.
    EXPECT_EQ(error, path + expected);
  }
  EXPECT_EQ(engine().objectCount(), 0u);
}

// --- asset paths stay inside the assets folder -------------------------------------------

struct UnsafePath {
  // Names the case in the trace of a failing check.
  const char* what;
  std::string path;  // as the scene file names it
  // What follows the field's place in the message. For control characters it quotes the escaped
  // spelling, so the message itself stays on one line.
  std::string reason;
};

class AssetPathTest : public SceneFileLimitsTest {
 protected:
  void Configure(EngineConfig& config) override {
    SceneFileLimitsTest::Configure(config);
    // The same valid content goes inside and outside the assets folder, so the place of the file
    // is the one thing that can make a load fail.
    const char* table = R"({"type": "TestTable", "fields": {"rows": [{"kind": "Coin"}]}})";
    const char* coin = R"({"objects": [{"name": "Coin"}]})";
    Write("data/table.json", table);
    Write("templates/Coin.json", coin);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(std::filesystem::path(outside.path()) / "table.json") << table;
    std::ofstream(std::filesystem::path(outside.path()) / "Coin.json") << coin;
    // Links whose names stay inside while the files they lead to do not.
    std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "table.json", PathOf("data/out.json"));
    std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "Coin.json", PathOf("templates/Out.json"));
    // Here the folder is the link and table.json inside it is a regular file. Looking at the last
    // part of the path alone would miss it.
    std::filesystem::create_directory_symlink(outside.path(), PathOf("data/shared"));
    // A link from one place inside to another is fine.
    std::filesystem::create_symlink("table.json", PathOf("data/alias.json"));
  }
  // Holds the files the links lead to. It is a member so that the folder lasts as long as the test
  // that follows those links.
  testing_support::TempDir outside;
};

TEST_F(AssetPathTest, PathsWhoseRealPlaceIsOutsideOrThatHoldControlCharactersAreRefused) {
  // Paths as the JSON text spells them.
  const UnsafePath cases[] = {
      {"symlinked file", "data/out.json", "'data/out.json' leads outside the assets folder"},
      {"symlinked template", "templates/Out.json", "'templates/Out.json' leads outside the assets folder"},
      {"file in a symlinked folder", "data/shared/table.json",
       "'data/shared/table.json' leads outside the assets folder"},
      {"NUL byte", R"(data/table.json\u0000.png)",
       R"('data/table.json\u0000.png' holds a control character, which no asset path may hold)"},
      {"line break", R"(data/ta\nble.json)",
       R"('data/ta\nble.json' holds a control character, which no asset path may hold)"},
  };
  for (const UnsafePath& c : cases) {
    SCOPED_TRACE(c.what);
    // rfind with position 0 is a test for a prefix. It picks the field that can hold the
    // reference: icon takes a template, table takes an asset.
    const bool isTemplate = c.path.rfind("templates/", 0) == 0;
    const std::string field = isTemplate ? "icon" : "table", key = isTemplate ? "template" : "asset";
    SceneFileResult r = Load(SceneWith(R"({")" + field + R"(": {")" + key + R"(": ")" + c.path + R"("}})"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "test.json: /objects/0/components/0/fields/" + field + "/" + key + ": " + c.reason);
  }
  // Code asking by path gets the same answer.
  std::string error;
  // LoadAsset hands back the bare reason, without the scene name and field path that a scene load
  // puts in front.
  EXPECT_EQ(LoadAsset<Table>("data/out.json", error), nullptr);
  EXPECT_EQ(error, "'data/out.json' leads outside the assets folder");
  // Prefab::Load has no error argument here; it returns an empty prefab and the reason goes to the
  // log.
  EXPECT_TRUE(Prefab::Load("templates/Out.json").empty());
  EXPECT_TRUE(log.Contains("'templates/Out.json' leads outside the assets folder"));
  // Has to come before the alias scene below, which loads and leaves its object alive.
  EXPECT_EQ(engine().objectCount(), 0u);

  // The alias was made with the target table.json, which the system resolves from the link's own
  // folder, data. Its real place is therefore inside the assets folder, and the one row shows that
  // the table was read through it.
  SceneFileResult alias = Load(SceneWith(R"({"table": {"asset": "data/alias.json"}})"));
  ASSERT_TRUE(alias.ok) << alias.error;
  EXPECT_EQ(alias.roots[0]->GetComponent<Everything>()->table->rows.size(), 1u);
}

// --- value ranges ---------------------------------------------------------------------------

// Counts and sizes with ranges, one of each kind.
class Sized : public Behaviour {
 public:
  // The defaults of all four fields lie inside the ranges registered below, so a case can leave
  // out the fields it does not test.
  int32_t count = 1;
  float scale = 1.0f;
  Vector2 size{1.0f, 1.0f};
  std::vector<int32_t> items;
};

// What a Range bounds depends on the field: the value itself for a number, each component for a
// vector, the number of entries for a list. Being a namespace-scope object, it registers the type
// without a call from the tests.
const ComponentRegistration<Sized> kRegisterSized("TestSized", [](FieldVisitor& v, Sized& c) {
  v.Field("count", c.count, Range{0, 10});
  v.Field("scale", c.scale, Range{0.5, 2});
  v.Field("size", c.size, Range{1, 100});
  v.Field("items", c.items, Range{0, 3});
});

struct RangeCase {
  // The next two tests use this differently: the first puts a fields object here, the second a
  // whole component with its type.
  const char* fields;
  const char* error;  // after "test.json: /objects/0/components/0/fields/"; empty when valid
};

// Both ends of a range belong to it: 0 and 10 are taken for count, -1 and 11 are not, and items
// may hold 3 entries but not 4. A fault in a vector names the component, as in size/1.
TEST_F(SceneFileLimitsTest, FieldsWithARangeTakeOnlyValuesInsideIt) {
  const RangeCase cases[] = {
      {R"({"count": 0, "scale": 0.5, "size": [1, 100], "items": []})", ""},
      {R"({"count": 10, "scale": 2, "items": [1, 2, 3]})", ""},
      {R"({"count": 11})", "count: out of range: must be from 0 to 10, not 11"},
      {R"({"count": -1})", "count: out of range: must be from 0 to 10, not -1"},
      {R"({"scale": 0.25})", "scale: out of range: must be from 0.5 to 2, not 0.25"},
      {R"({"size": [50, 1000]})", "size/1: out of range: must be from 1 to 100, not 1000"},
      {R"({"items": [1, 2, 3, 4]})", "items: out of range: must hold from 0 to 3 entries, not 4"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.fields);
    SceneFileResult r =
        Load(R"({"objects": [{"components": [{"type": "TestSized", "fields": )" + std::string(c.fields) + "}]}]}");
    if (*c.error == '\0') {
      EXPECT_TRUE(r.ok) << r.error;
      // Destroyed at once rather than with Object::Destroy, because no Step runs before the object
      // count at the end.
      for (GameObject* go : r.roots) Object::DestroyImmediate(go);
    } else {
      EXPECT_EQ(r.error, "test.json: /objects/0/components/0/fields/" + std::string(c.error));
    }
  }
  EXPECT_EQ(engine().objectCount(), 0u);
}

// The game's own counts and sizes, as scene check reports them.
TEST_F(SceneFileLimitsTest, SceneCheckRefusesCountsAndSizesPastTheirLimits) {
  // These cases hold whole components. The numbers in the messages are written out, so 1e9 in the
  // file is reported as 1000000000.
  const RangeCase cases[] = {
      {R"({"type": "PoolManager", "fields": {"pools": [{"maximumInstances": 2000000000}]}})",
       "pools/0/maximumInstances: out of range: must be from 0 to 10000, not 2000000000"},
      {R"({"type": "PoolManager", "fields": {"pools": [{"maximumInstances": 10000}]}})", ""},
      {R"({"type": "PoolManager", "fields": {"pools": [{}, {}]}})", ""},
      {R"({"type": "TweenAnimation", "fields": {"vibrato": 1000000}})",
       "vibrato: out of range: must be from 0 to 100, not 1000000"},
      {R"({"type": "ParticleSystem", "fields": {"main": {"maxParticles": 1000000000}}})",
       "main/maxParticles: out of range: must be from 0 to 100000, not 1000000000"},
      {R"({"type": "Canvas", "fields": {"referenceResolution": [1080, 1e9]}})",
       "referenceResolution/1: out of range: must be from 0 to 16384, not 1000000000"},
      {R"({"type": "Text", "fields": {"fontSize": 1e7}})",
       "fontSize: out of range: must be from 0 to 1000, not 10000000"},
      {R"({"type": "FluidEmitter", "fields": {"emissionRate": -5}})",
       "emissionRate: out of range: must be from 0 to 100000, not -5"},
  };
  // Starts with one entry and the loop adds 1000, which makes 1001, one past the limit of the
  // list.
  std::string pools = "{}";
  for (int i = 0; i < 1000; ++i) pools += ", {}";
  const std::string tooManyPools = R"({"type": "PoolManager", "fields": {"pools": [)" + pools + "]}}";
  Write("scenes/Pools.json", R"({"objects": [{"components": [)" + tooManyPools + "]}]}");
  EXPECT_EQ(
      CheckSceneFile(PathOf("scenes/Pools.json"), "Pools.json"),
      "Pools.json: /objects/0/components/0/fields/pools: out of range: must hold from 0 to 1000 entries, not 1001");
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.fields);
    Write("scenes/Check.json", R"({"objects": [{"components": [)" + std::string(c.fields) + "]}]}");
    const std::string error = CheckSceneFile(PathOf("scenes/Check.json"), "Check.json");
    // CheckSceneFile returns an empty string for a sound file, so a valid case expects no text at
    // all, not even the file name.
    EXPECT_EQ(error, *c.error ? "Check.json: /objects/0/components/0/fields/" + std::string(c.error) : "");
  }
  // Two of the cases are valid, so this also shows that checking a sound file leaves no objects in
  // the engine.
  EXPECT_EQ(engine().objectCount(), 0u);
}

// --- lengths and nesting of a file ---------------------------------------------------------

std::string Repeat(const std::string& piece, size_t times, const std::string& separator = ",") {
  // The separator goes before each piece but the first, as JSON allows no trailing comma: "{}"
  // three times gives {},{},{}. The reserve counts one separator too many, which does no harm and
  // spares regrowth on texts of many thousand pieces.
  std::string out;
  out.reserve((piece.size() + separator.size()) * times);
  for (size_t i = 0; i < times; ++i) out += (i ? separator : "") + piece;
  return out;
}

// Writes all the openings and then all the closings, so "[" and "]" at depth 3 give [[[]]]. A loop
// keeps a depth of a million from using up the stack here.
std::string Nested(const std::string& open, const std::string& close, size_t depth) {
  std::string out;
  out.reserve((open.size() + close.size()) * depth);
  for (size_t i = 0; i < depth; ++i) out += open;
  for (size_t i = 0; i < depth; ++i) out += close;
  return out;
}

// --- what a file makes with its pools ------------------------------------------------------

// Pools make every copy when they start, so a file is bounded by everything
// it makes: its objects and each pool's copies times the objects of a copy
// (a copy's own pools included), when it is checked and whenever it loads.
class PooledCopiesTest : public SceneFileLimitsTest {
 protected:
  void Configure(EngineConfig& config) override {
    SceneFileLimitsTest::Configure(config);
    Write("templates/One.json", R"({"objects": [{"name": "One"}]})");
    // One root and 19 children make the 20 objects that the messages below count for each copy.
    Write("templates/Twenty.json", R"({"objects": [{"name": "Twenty", "children": [)" + Repeat("{}", 19) + "]}]}");
    // 1 object and 100 pooled copies of Ten (10 objects each): a copy makes 1001.
    Write("templates/Ten.json", R"({"objects": [{"name": "Ten", "children": [)" + Repeat("{}", 9) + "]}]}");
    Write("templates/Nest.json", R"({"objects": [{"components": [)" + Pools("templates/Ten.json", 1, 100) + "]}]}");
  }
  // Text of one PoolManager with `pools` identical entries of `copies` copies each. Both are plain
  // ints, so mind their order.
  static std::string Pools(const std::string& prefab, int pools, int copies) {
    const std::string pool =
        R"({"prefab": {"template": ")" + prefab + R"("}, "maximumInstances": )" + std::to_string(copies) + "}";
    return R"({"type": "PoolManager", "fields": {"pools": [)" + Repeat(pool, static_cast<size_t>(pools)) + "]}}";
  }
};

// Each count is allowed by the field's own range; it is the sum that goes over. In the first case
// the scene's object and 19 pools make 1 + 19 * 10000 = 190001, and the pool at index 19 brings
// 200001. The second makes 1 + 10000 * 20 = 200001, the third 1 + 200 * 1001 = 200201. The valid
// one makes 1 + 3 * 10 * 20 + 1001 = 1602.
TEST_F(PooledCopiesTest, PooledCopiesCountTowardsWhatAFileMakes) {
  struct Case {
    const char* what;
    std::string components;
    std::string error;  // after "Check.json: /objects/0/components/0/fields/pools/"; empty: valid
  };
  const std::string limit = "a file makes at most 200000";
  const Case cases[] = {
      {"a thousand pools of single objects", Pools("templates/One.json", 1000, 10000),
       "19/maximumInstances: too many objects: with the copies its pools make (10000 of 1 objects here), " + limit},
      {"one pool of big copies", Pools("templates/Twenty.json", 1, 10000),
       "0/maximumInstances: too many objects: with the copies its pools make (10000 of 20 objects here), " + limit},
      {"copies whose own pools make copies", Pools("templates/Nest.json", 1, 200),
       "0/maximumInstances: too many objects: with the copies its pools make (200 of 1001 objects here), " + limit},
      // Last: its copies live on.
      {"copies within the bound", Pools("templates/Twenty.json", 3, 10) + "," + Pools("templates/Nest.json", 1, 1), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = R"({"objects": [{"components": [)" + c.components + "]}]}";
    Write("scenes/Check.json", text);
    const std::string expected = c.error.empty() ? "" : "/objects/0/components/0/fields/pools/" + c.error;
    EXPECT_EQ(CheckSceneFile(PathOf("scenes/Check.json"), "Check.json"),
              expected.empty() ? "" : "Check.json: " + expected);
    // The same text is checked from disk and then loaded from memory. Both must give the same
    // verdict, with just the file name in front differing.
    SceneFileResult loaded = Load(text);
    EXPECT_EQ(loaded.ok, expected.empty());
    EXPECT_EQ(loaded.error, expected.empty() ? "" : "test.json: " + expected);
    if (!loaded.ok) {
      EXPECT_EQ(engine().objectCount(), 0u) << "a refused load makes nothing";
    }
  }
}

TEST_F(SceneFileLimitsTest, FilesThatWouldMakeTooMuchOrNestTooDeeplyAreRefused) {
  // Far past the limit of 100 levels. A reader that called itself once for each level could run
  // out of stack before it got to refuse the file.
  constexpr size_t kDeep = 1000000;
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string many = std::to_string(kMaxListEntries + 1);
  // The totals are exceeded without a single overlong list. 251 objects with 400 children each
  // make 251 * 401 = 100651 objects, and two lists of 60000 components make 120000. The last two
  // cases are refused at the first wrong or unknown value, so their depth does not come into the
  // message.
  const Case cases[] = {
      {"long list",
       R"({"objects": [{"components": [{"type": "TestEverything", "fields": {"points": [)" +
           Repeat("null", kMaxListEntries + 1) + "]}}]}]}",
       "test.json: /objects/0/components/0/fields/points: too long: a list holds at most 100000 entries, not " + many},
      {"too many objects",
       R"({"objects": [{"children": [)" + Repeat("{}", 400) + "]}," +
           Repeat(R"({"children": [)" + Repeat("{}", 400) + "]}", 250) + "]}",
       "test.json: /objects: too many objects: a file makes at most 100000"},
      {"too many components",
       R"({"objects": [{"components": [)" + Repeat(R"({"type": "TestTarget"})", 60000) + R"(]}, {"components": [)" +
           Repeat(R"({"type": "TestTarget"})", 60000) + "]}]}",
       "test.json: /objects: too many components: a file makes at most 100000"},
      {"deep children", R"({"objects": [)" + Nested(R"({"children": [)", "]}", kDeep) + "]}",
       "test.json: " + Repeat("/objects/0", 1) + Repeat("/children/0", 101, "") +
           ": nested too deeply (more than 100 levels)"},
      {"deep field value",
       R"({"objects": [{"components": [{"type": "TestEverything", "fields": {"rows": )" + Nested("[", "]", kDeep) +
           "}}]}]}",
       "test.json: /objects/0/components/0/fields/rows/0: wrong kind: expected a TestRow record (an object of field "
       "values), found a list"},
      {"deep unknown value", R"({"objects": [], "extra": )" + Nested("[", "]", kDeep) + "}",
       "test.json: /extra: unknown field 'extra' of a scene file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneFileResult r = Load(c.text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  // Gives anything wrongly made a frame to wake up in, so that the two checks below would see it.
  Step();
  EXPECT_EQ(engine().objectCount(), 0u);
  EXPECT_EQ(Target::awakened, 0);
}

}  // namespace
