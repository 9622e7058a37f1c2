// sharkgame save decode | encode | show | reset: looking into and repairing
// saved games by hand.

#include <filesystem>
#include <iostream>

#include "app/app.h"
#include "persistence/helper.h"
#include "persistence/save_manager.h"
#include "persistence/save_state.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/store.h"

namespace app {

namespace {

// A stored save is a few KiB: input past the store's own limit is refused
// rather than read on without end (stdin may be /dev/zero).
std::string ReadInput(std::istream& in, const std::string& what) {
  std::string data;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, static_cast<size_t>(in.gcount()));
    if (data.size() > engine::kMaxStoreFileBytes)
      throw UsageError{what + ": the input is more than the limit of " + std::to_string(engine::kMaxStoreFileBytes) +
                       " bytes"};
  }
  return data;
}

std::string ReadInputFile(const std::string& path, const std::string& what) {
  std::string data;
  const engine::ReadResult read = engine::ReadRegularFile(path, engine::kMaxStoreFileBytes, data);
  if (!read.ok()) throw UsageError{what + ": cannot read " + path + ": " + read.reason};
  return data;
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
  if (dir.empty()) throw UsageError{"save: there is no data folder (no home folder was found); use --data-dir"};
  return (std::filesystem::path(dir) / "prefs.json").string();
}

int Decode(const std::vector<std::string>& args, std::ostream& out) {
  const std::string input =
      args.size() > 1 ? ReadInputFile(args[1], "save decode") : ReadInput(std::cin, "save decode");
  std::string why;
  const std::optional<std::string> text = game::Helper::Decrypt(TrimSpace(input), &why);
  if (!text) throw UsageError{"save decode: the input " + (why.rfind("not ", 0) == 0 ? "is " + why : why)};
  out << *text;
  return 0;
}

int Encode(std::ostream& out) {
  std::string why;
  const std::optional<game::SaveState> state =
      game::Helper::Deserialize<game::SaveState>(ReadInput(std::cin, "save encode"), &why);
  if (!state) throw UsageError{"save encode: the input is not a saved state: " + why};
  out << game::Helper::Encrypt(game::Helper::Serialize(*state)) << "\n";
  return 0;
}

// Looking writes nothing: no lock is taken and nothing unreadable is moved.
int Show(const Options& options, std::ostream& out) {
  const engine::KeyValueStore store(StorePath(options), engine::KeyValueStore::Access::ReadOnly);
  if (!store.readProblem().empty())
    throw UsageError{"save show: the store " + store.path() + " cannot be read: " + store.readProblem()};
  if (store.otherValues().count(game::SaveManager::kSaveKey))
    throw UsageError{"save show: the saved game in " + store.path() + " cannot be read: it is not text"};
  if (!store.Has(game::SaveManager::kSaveKey)) throw UsageError{"save show: there is no saved game in " + store.path()};
  std::string why;
  const std::optional<game::SaveState> state = game::SaveManager::ReadStored(store.Get(game::SaveManager::kSaveKey), &why);
  if (!state) throw UsageError{"save show: the saved game in " + store.path() + " cannot be read: " + why};
  out << game::Helper::Serialize(*state) << "\n";
  return 0;
}

int Reset(const Options& options, std::ostream& out, std::ostream& err) {
  engine::KeyValueStore store(StorePath(options));
  if (!store.writable()) {
    err << "sharkgame: save reset: nothing was changed: " << store.refusal() << "\n";
    return 1;
  }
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
  const bool decodeFile = args.size() == 2 && args[0] == "decode";
  if (args.size() != 1 && !decodeFile) throw UsageError{"save needs one of decode [FILE], encode, show, reset (see --help)"};
  const std::string& what = args[0];
  if (what == "decode") return Decode(args, out);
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
