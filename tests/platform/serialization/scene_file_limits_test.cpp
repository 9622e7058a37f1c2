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
#include "platform/serialization/scene_test_support.h"

using namespace engine;
using namespace scene_test;

namespace {

class SceneFileLimitsTest : public SceneFileTest {
 protected:
  // A scene whose TestEverything names `fields`.
  static std::string SceneWith(const std::string& fields) {
    return R"({"objects": [{"components": [{"type": "TestEverything", "fields": )" + fields + "}]}]}";
  }
};

// --- only regular files of a bounded size are read -------------------------------------

// Each special file sits inside the assets folder under a name a designer might use.
struct SpecialFile {
  const char* what;
  const char* relative;
  const char* reason;  // what the message says after "cannot be read: "
  // What a scene naming it as an asset or template is told, when not that.
  const char* named = nullptr;
};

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
    std::filesystem::create_directories(PathOf("scenes/Folder.json"));
    ASSERT_EQ(::mkfifo(PathOf("scenes/Pipe.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", PathOf("scenes/Zero.json"));
    // Sparse: the size is there without the disk space.
    Write("scenes/Huge.json", "");
    std::filesystem::resize_file(PathOf("scenes/Huge.json"), kMaxSceneFileBytes + 1);
  }
};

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
    EXPECT_EQ(error, path + expected);
  }
  EXPECT_EQ(engine().objectCount(), 0u);
}

// --- asset paths stay inside the assets folder -------------------------------------------

struct UnsafePath {
  const char* what;
  std::string path;  // as the scene file names it
  std::string reason;
};

class AssetPathTest : public SceneFileLimitsTest {
 protected:
  void Configure(EngineConfig& config) override {
    SceneFileLimitsTest::Configure(config);
    const char* table = R"({"type": "TestTable", "fields": {"rows": [{"kind": "Coin"}]}})";
    const char* coin = R"({"objects": [{"name": "Coin"}]})";
    Write("data/table.json", table);
    Write("templates/Coin.json", coin);
    std::ofstream(std::filesystem::path(outside.path()) / "table.json") << table;
    std::ofstream(std::filesystem::path(outside.path()) / "Coin.json") << coin;
    // Links whose names stay inside while the files they lead to do not.
    std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "table.json", PathOf("data/out.json"));
    std::filesystem::create_symlink(std::filesystem::path(outside.path()) / "Coin.json", PathOf("templates/Out.json"));
    std::filesystem::create_directory_symlink(outside.path(), PathOf("data/shared"));
    // A link from one place inside to another is fine.
    std::filesystem::create_symlink("table.json", PathOf("data/alias.json"));
  }
  testing_support::TempDir outside;
};

TEST_F(AssetPathTest, PathsWhoseRealPlaceIsOutsideOrThatHoldControlCharactersAreRefused) {
  // Paths as the JSON text spells them.
  const UnsafePath cases[] = {
      {"symlinked file", "data/out.json", "'data/out.json' leads outside the assets folder"},
      {"symlinked template", "templates/Out.json", "'templates/Out.json' leads outside the assets folder"},
      {"file in a symlinked folder", "data/shared/table.json", "'data/shared/table.json' leads outside the assets folder"},
      {"NUL byte", R"(data/table.json\u0000.png)",
       R"('data/table.json\u0000.png' holds a control character, which no asset path may hold)"},
      {"line break", R"(data/ta\nble.json)",
       R"('data/ta\nble.json' holds a control character, which no asset path may hold)"},
  };
  for (const UnsafePath& c : cases) {
    SCOPED_TRACE(c.what);
    const bool isTemplate = c.path.rfind("templates/", 0) == 0;
    const std::string field = isTemplate ? "icon" : "table", key = isTemplate ? "template" : "asset";
    SceneFileResult r = Load(SceneWith(R"({")" + field + R"(": {")" + key + R"(": ")" + c.path + R"("}})"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "test.json: /objects/0/components/0/fields/" + field + "/" + key + ": " + c.reason);
  }
  // Code asking by path gets the same answer.
  std::string error;
  EXPECT_EQ(LoadAsset<Table>("data/out.json", error), nullptr);
  EXPECT_EQ(error, "'data/out.json' leads outside the assets folder");
  EXPECT_TRUE(Prefab::Load("templates/Out.json").empty());
  EXPECT_TRUE(log.Contains("'templates/Out.json' leads outside the assets folder"));
  EXPECT_EQ(engine().objectCount(), 0u);

  SceneFileResult alias = Load(SceneWith(R"({"table": {"asset": "data/alias.json"}})"));
  ASSERT_TRUE(alias.ok) << alias.error;
  EXPECT_EQ(alias.roots[0]->GetComponent<Everything>()->table->rows.size(), 1u);
}

}  // namespace
