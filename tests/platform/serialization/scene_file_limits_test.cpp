// What a scene, template, asset or build file may not do to the game: be
// something other than a regular file, be huge, leave the assets folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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
};

const SpecialFile kSpecialFiles[] = {
    {"FIFO", "scenes/Pipe.json", "is a FIFO"},
    {"device behind a symlink", "scenes/Zero.json", "is a character device"},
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
    SceneFileResult asset = Load(SceneWith(R"({"table": {"asset": ")" + std::string(f.relative) + R"("}})"));
    EXPECT_EQ(asset.error, "test.json: /objects/0/components/0/fields/table/asset: asset " + std::string(f.relative) +
                               " is refused: " + f.relative + expected);
    SceneFileResult copy = Load(SceneWith(R"({"icon": {"template": ")" + std::string(f.relative) + R"("}})"));
    EXPECT_EQ(copy.error, "test.json: /objects/0/components/0/fields/icon/template: template " +
                              std::string(f.relative) + " is refused: " + f.relative + expected);
    // The build list.
    BuildSettings settings;
    std::string error;
    EXPECT_FALSE(BuildSettings::Load(path, settings, error));
    EXPECT_EQ(error, path + expected);
  }
  EXPECT_EQ(engine().objectCount(), 0u);
}

}  // namespace
