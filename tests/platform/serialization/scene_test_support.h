#pragma once
// Components, records and a fixture shared by the scene file tests: an assets
// folder of the test's own, with a build list naming a few layers and tags.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"

namespace scene_test {

enum class Kind { None = 0, Coin = 5, Boat = 315 };

struct Row {
  Kind kind = Kind::None;
  std::vector<int32_t> costs;
  std::vector<float> values;
};

// A data asset: a table of rows.
struct Table {
  std::vector<Row> rows;
  std::shared_ptr<Table> next;
  engine::Prefab icon;
};

// Counts what happens to it, so that tests see wake-ups and calls.
class Target : public engine::Behaviour {
 public:
  static int awakened;
  int clicks = 0;
  int pings = 0;
  void Awake() override { ++awakened; }
  void Click() { ++clicks; }
  void Ping() { ++pings; }
};

// Registered without operations of its own: it answers with its base's.
class DerivedTarget : public Target {};

class Listener : public engine::Behaviour {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};

// One field of every kind.
class Everything : public engine::Behaviour {
 public:
  bool flag = false;
  int32_t count = 3;
  float speed = 0.5f;
  std::string label = "none";
  engine::Vector2 range{0.01f, 0.15f};
  engine::Vector3 offset{0.0f};
  engine::Vector4 plane{0.0f};
  engine::Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color tint{0, 1, 0, 1};
  Kind kind = Kind::None;
  int32_t mask = 0;
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Transform> bone;
  engine::Ref<Target> target;
  engine::Ref<engine::AnyComponent> any;
  std::vector<engine::Ref<engine::Transform>> points;
  std::vector<Row> rows{Row{Kind::Boat, {7}, {}}};
  Row row;
  engine::Prefab icon;
  std::shared_ptr<Table> table;
  engine::Binding onClick;
  std::vector<engine::Binding> onPointerDown;

  // What the references held when the object woke up.
  bool boneSetOnAwake = false;
  void Awake() override { boneSetOnAwake = static_cast<bool>(bone); }
};

class SceneFileTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineConfig& config) override {
    config.assetsDir = assets.path();
    Write("build.json", R"({"scenes": ["scenes/First.json", "scenes/Second.json"],
      "layers": {"0": "Default", "8": "Player", "10": "Eatable"}, "tags": ["Player", "Human"]})");
    Target::awakened = 0;
  }
  void Write(const std::string& relative, const std::string& text) {
    const auto path = std::filesystem::path(assets.path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  std::string PathOf(const std::string& relative) const {
    return (std::filesystem::path(assets.path()) / relative).string();
  }
  engine::SceneFileResult Load(const std::string& text) { return engine::LoadSceneText(text, "test.json"); }

  testing_support::TempDir assets;
};

}  // namespace scene_test
