// sharkgame save decode | encode | show | reset: looking into and repairing
// saved games by hand.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/app.h"
#include "persistence/helper.h"
#include "persistence/save_manager.h"
#include "persistence/save_state.h"
#include "platform/paths.h"
#include "platform/store.h"

namespace app {

namespace {

std::string ReadAll(std::istream& in) {
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The engine keeps its store in this file of the data folder; the tools read
// it without starting an engine, so that looking writes nothing.
std::string StorePath(const Options& options) {
  const std::string dir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
  return (std::filesystem::path(dir) / "prefs.json").string();
}

int Decode(std::ostream& out) {
  std::string why;
  const std::optional<std::string> text = game::Helper::Decrypt(TrimSpace(ReadAll(std::cin)), &why);
  if (!text) throw UsageError{"save decode: the input " + why};
  out << *text;
  return 0;
}

int Encode(std::ostream& out) {
  std::string why;
  const std::optional<game::SaveState> state = game::Helper::Deserialize<game::SaveState>(ReadAll(std::cin), &why);
  if (!state) throw UsageError{"save encode: the input is not a saved state: " + why};
  out << game::Helper::Encrypt(game::Helper::Serialize(*state)) << "\n";
  return 0;
}

int Show(const Options& options, std::ostream& out) {
  const engine::KeyValueStore store(StorePath(options));
  if (!store.Has(game::SaveManager::kSaveKey)) throw UsageError{"save show: there is no saved game in " + store.path()};
  std::string why;
  const std::optional<game::SaveState> state = game::SaveManager::ReadStored(store.Get(game::SaveManager::kSaveKey), &why);
  if (!state) throw UsageError{"save show: the saved game in " + store.path() + " cannot be read: " + why};
  out << game::Helper::Serialize(*state) << "\n";
  return 0;
}

int Reset(const Options& options, std::ostream& out, std::ostream& err) {
  engine::KeyValueStore store(StorePath(options));
  if (!store.Has(game::SaveManager::kSaveKey)) {
    out << "there is no saved game in " << Printable(store.path()) << "\n";
    return 0;
  }
  store.Delete(game::SaveManager::kSaveKey);
  if (!store.Flush()) {
    err << "sharkgame: save reset: cannot write " << Printable(store.path()) << "\n";
    return 1;
  }
  out << "deleted the saved game in " << Printable(store.path()) << "\n";
  return 0;
}

void Define(CLI::App& save, CommandLine& line) {
  save.require_subcommand(0, 1);
  line.actions[save.add_subcommand("decode", "the stored string on stdin as the XML it holds, on stdout")] =
      [](std::ostream& out, std::ostream&) { return Decode(out); };
  line.actions[save.add_subcommand("encode", "a saved state's XML on stdin as the stored string, on stdout")] =
      [](std::ostream& out, std::ostream&) { return Encode(out); };
  line.actions[save.add_subcommand("show", "the saved game of --data-dir as XML")] =
      [&options = line.options](std::ostream& out, std::ostream&) { return Show(options, out); };
  line.actions[save.add_subcommand("reset", "delete the saved game of --data-dir")] =
      [&options = line.options](std::ostream& out, std::ostream& err) { return Reset(options, out, err); };
}

const CommandRegistration kRegisterSave{
    "save", Command{"the saved game: stored string <-> XML on stdin/stdout, or the one of --data-dir", Define}};

}  // namespace
}  // namespace app
