// Feeds arbitrary bytes to the scene loader as a scene file. Whatever it gets,
// the loader must refuse or build, never crash, leak or hang; what it builds is
// dumped (the inspector's walk) and taken down again before anything wakes.
//
// Run from the repository's own scenes (fuzz/corpus/scene holds copies of
// assets/scenes plus files that name every field kind), in a scratch folder so
// that the checked-in seeds stay as they are:
//   mkdir -p /tmp/corpus && cp fuzz/corpus/scene/*.json /tmp/corpus/
//   build/fuzz/fuzz/scene_loader_fuzz -dict=fuzz/scene.dict -max_total_time=720 -timeout=10 /tmp/corpus

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/serialization/scene_file.h"
#include "platform/tween/animation_curve.h"
#include "platform/tween/ease.h"

namespace {

enum class Kind { None = 0, Coin = 5, Boat = 315 };

struct Row {
  Kind kind = Kind::None;
  std::vector<int32_t> costs;
  std::vector<Row> nested;
};

// One field of every kind, so that the fuzzer reaches every reader.
class FuzzEverything : public engine::Behaviour {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  std::string label;
  engine::Vector2 v2{0};
  engine::Vector3 v3{0};
  engine::Vector4 v4{0};
  engine::Quaternion turn{1, 0, 0, 0};
  engine::Color tint;
  Kind kind = Kind::None;
  int32_t mask = 0;
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::Transform> bone;
  engine::Ref<FuzzEverything> other;
  engine::Ref<engine::AnyComponent> any;
  std::vector<engine::Ref<engine::Transform>> points;
  std::vector<Row> rows;
  engine::Prefab prefab;
  std::shared_ptr<Row> table;
  engine::Ease ease = engine::Ease::Unset;
  engine::AnimationCurve curve;
  engine::Binding onClick;
  std::vector<engine::Binding> onPointerDown;
  void Poke() {}
};

const engine::EnumRegistration<Kind> kRegisterKind("FuzzKind", {{"None", 0}, {"Coin", 5}, {"Boat", 315}});
const engine::RecordRegistration<Row> kRegisterRow("FuzzRow", [](engine::FieldVisitor& v, Row& r) {
  v.Field("kind", r.kind);
  v.Field("costs", r.costs);
  v.Field("nested", r.nested);
});
const engine::ComponentRegistration<FuzzEverything> kRegisterEverything("FuzzEverything",
                                                                        [](engine::FieldVisitor& v, FuzzEverything& c) {
                                                                          v.Field("flag", c.flag);
                                                                          v.Field("count", c.count);
                                                                          v.Field("speed", c.speed);
                                                                          v.Field("label", c.label);
                                                                          v.Field("v2", c.v2);
                                                                          v.Field("v3", c.v3);
                                                                          v.Field("v4", c.v4);
                                                                          v.Field("turn", c.turn);
                                                                          v.Field("tint", c.tint);
                                                                          v.Field("kind", c.kind);
                                                                          v.Field("mask", c.mask,
                                                                                  engine::FieldKind::LayerMask);
                                                                          v.Field("object", c.object);
                                                                          v.Field("bone", c.bone);
                                                                          v.Field("other", c.other);
                                                                          v.Field("any", c.any);
                                                                          v.Field("points", c.points);
                                                                          v.Field("rows", c.rows);
                                                                          v.Field("prefab", c.prefab);
                                                                          v.Field("table", c.table);
                                                                          v.Field("ease", c.ease);
                                                                          v.Field("curve", c.curve);
                                                                          v.Field("onClick", c.onClick);
                                                                          v.Field("onPointerDown", c.onPointerDown);
                                                                        },
                                                                        {{"Poke", &FuzzEverything::Poke}});

void WriteFile(const std::filesystem::path& path, const char* text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// An assets folder of the fuzzer's own: the game's build list (for its layers
// and tags) plus a template and a data asset that inputs may name, so that
// template checks, copies and shared assets are reached as well.
std::string FuzzAssets(const std::filesystem::path& root) {
  std::filesystem::create_directories(root);
  std::filesystem::copy_file(std::filesystem::path(SHARKGAME_ASSETS_DIR) / "build.json", root / "build.json",
                             std::filesystem::copy_options::overwrite_existing);
  WriteFile(root / "templates" / "Fuzz.json",
            R"({"objects": [{"name": "T", "children": [{"name": "U"}], "components": [{"type": "FuzzEverything",
              "fields": {"bone": {"ref": "T/U"}, "prefab": {"template": "templates/Fuzz.json"},
                         "table": {"asset": "data/row.json"}}}]}]})");
  WriteFile(root / "data" / "row.json", R"({"type": "FuzzRow", "fields": {"kind": "Coin", "costs": [1, 2]}})");
  return root.string();
}

engine::Engine& FuzzEngine() {
  static engine::Engine* e = [] {
    engine::Debug::SetConsoleEnabled(false);
    const auto base = std::filesystem::temp_directory_path() / ("sharkgame-fuzz-" + std::to_string(::getpid()));
    engine::EngineConfig config;
    config.dataDir = (base / "data").string();
    config.assetsDir = FuzzAssets(base / "assets");
    config.seed = 1;
    return &engine::Engine::Create(config);
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& e = FuzzEngine();
  e.BeginSceneBuild();
  const engine::SceneFileResult r =
      engine::LoadSceneText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (r.ok) {
    (void)engine::DumpObjects(r.roots).dump();
    if (!r.roots.empty()) {
      if (auto* c = r.roots.front()->GetComponent<FuzzEverything>()) {
        c->onClick.Invoke();
        engine::InvokeAll(c->onPointerDown);
        engine::GameObject* copy = c->prefab.Instantiate();
        if (copy) engine::Object::DestroyImmediate(copy);
      }
    }
  }
  for (engine::GameObject* go : r.roots)
    if (go && go->alive()) engine::Object::DestroyImmediate(go);
  e.EndSceneBuild();
  // Each input starts from nothing: no cached template or asset carries over.
  engine::ForgetLoadedAssets();
  return 0;
}
