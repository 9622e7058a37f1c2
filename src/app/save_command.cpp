// sharkgame save decode | encode | show | reset: looking into and repairing
// saved games by hand.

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
    out << "there is no saved game in " << store.path() << "\n";
    return 0;
  }
  store.Delete(game::SaveManager::kSaveKey);
  if (!store.Flush()) {
    err << "sharkgame: save reset: cannot write " << store.path() << "\n";
    return 1;
  }
  out << "deleted the saved game in " << store.path() << "\n";
  return 0;
}

int Run(const Options& options, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) throw UsageError{"save needs one of decode, encode, show, reset (see --help)"};
  const std::string& what = args[0];
  if (what == "decode") return Decode(out);
  if (what == "encode") return Encode(out);
  if (what == "show") return Show(options, out);
  if (what == "reset") return Reset(options, out, err);
  throw UsageError{"save: unknown action '" + what + "' (decode, encode, show or reset)"};
}

const CommandRegistration kRegisterSave{
    "save",
    Command{"save decode|encode|show|reset  stored string <-> XML on stdin/stdout; the saved game of --data-dir",
            Run}};

}  // namespace
}  // namespace app
