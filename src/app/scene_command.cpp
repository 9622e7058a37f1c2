// sharkgame scene check FILE... / sharkgame scene dump FILE: the level
// designers' tools for scene and template files.

#include <CLI/CLI.hpp>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/serialization/scene_file.h"

namespace app {
namespace {

// An engine for the tool's own use, on a throw-away data folder so that
// checking files never touches the player's saved data. An engine that exists
// already (the in-process tests) is used as it is.
class ToolEngine {
 public:
  explicit ToolEngine(const Options& options) {
    if (engine::Engine::Exists()) return;
    if (options.dataDir.empty()) {
      std::string why;
      const std::optional<std::filesystem::path> base = ScratchBase(why);
      if (!base) throw std::runtime_error("scene: " + why);
      static std::atomic<int> counter{0};
      _dataDir = (*base / ("sharkgame-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
    }
    engine::EngineConfig config;
    config.dataDir = options.dataDir.empty() ? _dataDir : options.dataDir;
    config.seed = options.seed.value_or(1);
    config.headless = true;
    _consoleWas = engine::Debug::consoleEnabled();
    engine::Debug::SetConsoleEnabled(false);
    engine::Engine::Create(config);
    _own = true;
  }
  ~ToolEngine() {
    if (!_own) return;
    engine::Engine::Shutdown();
    engine::Debug::SetConsoleEnabled(_consoleWas);
    std::error_code ec;
    if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
  }
  ToolEngine(const ToolEngine&) = delete;
  ToolEngine& operator=(const ToolEngine&) = delete;

 private:
  bool _own = false;
  bool _consoleWas = true;
  std::string _dataDir;
};

// Indented JSON with short lists of plain values (vectors, colours, masks) kept
// on one line, which is how designers write them.
void Print(const nlohmann::ordered_json& j, std::ostream& out, int indent) {
  const std::string pad(static_cast<size_t>(indent), ' '), inner(static_cast<size_t>(indent + 2), ' ');
  if (j.is_object() && !j.empty()) {
    out << "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      out << inner << nlohmann::ordered_json(it.key()).dump() << ": ";
      Print(it.value(), out, indent + 2);
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << pad << "}";
    return;
  }
  const bool plain = j.is_array() && std::all_of(j.begin(), j.end(), [](const auto& e) { return e.is_primitive(); });
  if (j.is_array() && !j.empty() && !plain) {
    out << "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out << inner;
      Print(j[i], out, indent + 2);
      out << (i + 1 < j.size() ? ",\n" : "\n");
    }
    out << pad << "]";
    return;
  }
  std::string text = j.dump();
  // [1,2,3] reads better as [1, 2, 3]; lists holding strings are left as they
  // are, since a comma inside a string must stay as written.
  const bool numbers = plain && std::none_of(j.begin(), j.end(), [](const auto& e) { return e.is_string(); });
  if (numbers) {
    std::string spaced;
    for (char ch : text) {
      spaced += ch;
      if (ch == ',') spaced += ' ';
    }
    text = spaced;
  }
  out << text;
}

int Check(const Options& options, const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (files.empty()) throw UsageError{"scene check needs at least one FILE"};
  ToolEngine tool(options);
  int refused = 0;
  for (const std::string& file : files) {
    const std::string error = engine::CheckSceneFile(file, file);
    if (error.empty()) continue;
    err << Printable(error) << "\n";
    ++refused;
  }
  if (refused == 0) out << files.size() << (files.size() == 1 ? " file is" : " files are") << " valid\n";
  return refused == 0 ? 0 : 1;
}

int Dump(const Options& options, const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (files.size() != 1) throw UsageError{"scene dump needs exactly one FILE"};
  ToolEngine tool(options);
  engine::Engine& e = engine::Engine::Get();
  // The file's own values: the objects never wake up, so no game code runs
  // before they are printed.
  e.BeginSceneBuild();
  const engine::SceneFileResult r = engine::LoadSceneFile(files.front(), files.front());
  if (r.ok) {
    Print(engine::DumpObjects(r.roots), out, 0);
    out << "\n";
  }
  for (engine::GameObject* go : r.roots) engine::Object::DestroyImmediate(go);
  e.EndSceneBuild();
  if (!r.ok) {
    err << Printable(r.error) << "\n";
    return 1;
  }
  return 0;
}

void Define(CLI::App& scene, CommandLine& line) {
  scene.require_subcommand(0, 1);
  // The file lists are taken whole and counted by the commands themselves, so
  // that a wrong count is told in their own words.
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* check =
      scene.add_subcommand("check", "check scene, template and data asset files: one message per refused file");
  check->add_option("FILE", *files, "the files to check")->type_name("");
  line.actions[check] = [&options = line.options, files](std::ostream& out, std::ostream& err) {
    return Check(options, *files, out, err);
  };
  CLI::App* dump = scene.add_subcommand("dump", "print one loaded file with every field, defaults included");
  dump->add_option("FILE", *files, "the file to print")->type_name("");
  line.actions[dump] = [&options = line.options, files](std::ostream& out, std::ostream& err) {
    return Dump(options, *files, out, err);
  };
}

const CommandRegistration kRegisterScene("scene",
                                         Command{"check scene and template files, or print one loaded", Define});

}  // namespace
}  // namespace app
