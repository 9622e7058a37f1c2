// --watch: a change to the open level's files builds it again with the
// cameras where they stood; a refused change keeps the level as it is.

#include "app/scene_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/engine.h"

namespace {

namespace fs = std::filesystem;

class SceneWatchTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineConfig& config) override {
    config.assetsDir = _assets.path();
    Write("build.json", R"({"scenes": ["scenes/Level.json"]})");
    Write("templates/Buoy.json", R"({"objects": [{"name": "Buoy"}]})");
    WriteLevel("Rock");
  }
  // Files are written with a time of their own, one second apart, so that
  // every change is seen whatever the file system's clock resolution.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = fs::path(_assets.path()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(++_tick));
  }
  void WriteLevel(const std::string& rockName) {
    Write("scenes/Level.json", R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": ")" + rockName + R"("}, {"template": "templates/Buoy.json"}]})");
  }
  std::string Scene() const { return (fs::path(_assets.path()) / "scenes/Level.json").string(); }
  bool Has(const std::string& name) const {
    bool found = false;
    engine::SceneManager::ForEachRoot([&](engine::GameObject& go) { found = found || go.name() == name; });
    return found;
  }
  engine::GameObject* Root(const std::string& name) const {
    engine::GameObject* found = nullptr;
    engine::SceneManager::ForEachRoot([&](engine::GameObject& go) {
      if (go.name() == name) found = &go;
    });
    return found;
  }

  testing_support::TempDir _assets;
  int _tick = 0;
};

TEST_F(SceneWatchTest, AChangedSceneOrTemplateBuildsTheLevelAgainWithTheCameraKept) {
  engine::SceneManager::LoadSceneNow(0);
  app::SceneWatch watch(Scene(), _assets.path());
  EXPECT_FALSE(watch.Poll());  // nothing changed yet
  Root("Main Camera")->transform().SetPosition({4.0f, 9.0f, -2.0f});

  WriteLevel("Reef");
  EXPECT_TRUE(watch.Poll());
  Step();
  EXPECT_TRUE(Has("Reef"));
  EXPECT_FALSE(Has("Rock"));
  EXPECT_EQ(Root("Main Camera")->transform().position(), engine::Vector3(4.0f, 9.0f, -2.0f));

  // A template the level places is the level's file too.
  Write("templates/Buoy.json", R"({"objects": [{"name": "RedBuoy"}]})");
  EXPECT_TRUE(watch.Poll());
  Step();
  EXPECT_TRUE(Has("RedBuoy"));
  EXPECT_EQ(watch.reloads(), 2);
}

TEST_F(SceneWatchTest, ARefusedChangeKeepsTheLevelAndSaysWhy) {
  engine::SceneManager::LoadSceneNow(0);
  app::SceneWatch watch(Scene(), _assets.path());
  Write("templates/Buoy.json", R"({"objects": [{"name": "Buoy", "components": [{"type": "NoSuchThing"}]}]})");
  EXPECT_FALSE(watch.Poll());
  Step();
  EXPECT_NE(watch.refusal().find("unknown type 'NoSuchThing'"), std::string::npos) << watch.refusal();
  EXPECT_TRUE(Has("Rock"));
  EXPECT_TRUE(Has("Buoy"));
  EXPECT_TRUE(log.Contains("--watch: the level stays as it was"));

  // Mended, it is used again and the message goes.
  Write("templates/Buoy.json", R"({"objects": [{"name": "Buoy"}]})");
  WriteLevel("Reef");
  EXPECT_TRUE(watch.Poll());
  Step();
  EXPECT_TRUE(Has("Reef"));
  EXPECT_EQ(watch.refusal(), "");
}

}  // namespace
