// sharkgame save decode | encode | show | reset: looking into and repairing
// saved games by hand.

#include <CLI/CLI.hpp>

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
  // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
  // test. 5000 bytes arrive as 4096 and then 904; the next read brings none and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, static_cast<size_t>(in.gcount()));
    // Tested after every chunk, so an endless input is held to at most one chunk beyond the limit.
    if (data.size() > engine::kMaxStoreFileBytes)
      throw UsageError{what + ": the input is more than the limit of " + std::to_string(engine::kMaxStoreFileBytes) +
                       " bytes"};
  }
  return data;
}

// Unlike CopyStore in the progression command, a missing file is an error here, since the user
// named it.
std::string ReadInputFile(const std::string& path, const std::string& what) {
  std::string data;
  const engine::ReadResult read = engine::ReadRegularFile(path, engine::kMaxStoreFileBytes, data);
  if (!read.ok()) throw UsageError{what + ": cannot read " + path + ": " + read.reason};
  return data;
}

// Returns a view into the caller's text, which must outlive it. Decode needs the trimming because
// Encode ends its output with a newline, so the output of one can be fed to the other.
std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The engine keeps its store in this file of the data folder; the tools read
// it without starting an engine, so that looking writes nothing.
std::string StorePath(const Options& options) {
  // The folder given by --data-dir wins; the default is asked for only without one, and it may be
  // empty when there is no home folder.
  const std::string dir = options.dataDir.empty() ? engine::DefaultDataDir() : options.dataDir;
  if (dir.empty()) throw UsageError{"save: there is no data folder (no home folder was found); use --data-dir"};
  return (std::filesystem::path(dir) / "prefs.json").string();
}

// An empty file name means stdin. Nothing is printed unless the whole input could be decrypted.
int Decode(const std::string& file, std::ostream& out) {
  const std::string input = !file.empty() ? ReadInputFile(file, "save decode") : ReadInput(std::cin, "save decode");
  std::string why;
  const std::optional<std::string> text = game::Helper::Decrypt(TrimSpace(input), &why);
  // Reasons come in two forms: one beginning with "not " gets "is " before it, so that the message
  // reads as a sentence; others follow as they are.
  if (!text) throw UsageError{"save decode: the input " + (why.rfind("not ", 0) == 0 ? "is " + why : why)};
  out << *text;
  return 0;
}

int Encode(std::ostream& out) {
  std::string why;
  const std::optional<game::SaveState> state =
      game::Helper::Deserialize<game::SaveState>(ReadInput(std::cin, "save encode"), &why);
  if (!state) throw UsageError{"save encode: the input is not a saved state: " + why};
  const std::string xml = game::Helper::Serialize(*state);
  // The game refuses to write a store past its limit, and to read one: a
  // stored string that cannot fit in one is of no use. Its length is known
  // before the cipher runs: whole 8-byte blocks (one more of padding), in Base64.
  const size_t cipherBytes = (xml.size() / 8 + 1) * 8;
  const size_t storeBytes = (cipherBytes + 2) / 3 * 4 + std::string_view(R"({"save":""})").size();
  if (storeBytes > engine::kMaxStoreFileBytes)
    throw UsageError{"save encode: the stored string would make a store of " + std::to_string(storeBytes) +
                     " bytes, more than the limit of " + std::to_string(engine::kMaxStoreFileBytes)};
  out << game::Helper::Encrypt(xml) << "\n";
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
  const std::optional<game::SaveState> state =
      game::SaveManager::ReadStored(store.Get(game::SaveManager::kSaveKey), &why);
  if (!state) throw UsageError{"save show: the saved game in " + store.path() + " cannot be read: " + why};
  out << game::Helper::Serialize(*state) << "\n";
  return 0;
}

// Opens the store for writing, unlike Show. Returns 1 when the store refuses writing or cannot be
// written, and 0 when the saved game is gone or was never there, so a second reset succeeds as
// well.
int Reset(const Options& options, std::ostream& out, std::ostream& err) {
  engine::KeyValueStore store(StorePath(options));
  if (!store.writable()) {
    err << "sharkgame: save reset: nothing was changed: " << store.refusal() << "\n";
    return 1;
  }
  if (!store.Has(game::SaveManager::kSaveKey)) {
    out << "there is no saved game in " << Printable(store.path()) << "\n";
    return 0;
  }
  // Removes only the saved game's key; no other value of the store is named here.
  store.Delete(game::SaveManager::kSaveKey);
  // Success is reported only after the flush, because the deletion counts only once it is in the
  // file.
  if (!store.Flush()) {
    err << "sharkgame: save reset: cannot write " << Printable(store.path()) << "\n";
    return 1;
  }
  out << "deleted the saved game in " << Printable(store.path()) << "\n";
  return 0;
}

void Define(CLI::App& save, CommandLine& line) {
  save.require_subcommand(0, 1);
  CLI::App* decode =
      save.add_subcommand("decode", "the stored string (from FILE, else stdin) as the XML it holds, on stdout");
  auto file = std::make_shared<std::string>();
  decode->add_option("FILE", *file, "a file holding the stored string (default: stdin)");
  line.actions[decode] = [file](std::ostream& out, std::ostream&) { return Decode(*file, out); };
  line.actions[save.add_subcommand("encode", "a saved state's XML on stdin as the stored string, on stdout")] =
      [](std::ostream& out, std::ostream&) { return Encode(out); };
  line.actions[save.add_subcommand("show", "the saved game of --data-dir as XML")] =
      [&options = line.options](std::ostream& out, std::ostream&) { return Show(options, out); };
  line.actions[save.add_subcommand("reset", "delete the saved game of --data-dir")] =
      [&options = line.options](std::ostream& out, std::ostream& err) { return Reset(options, out, err); };
}

// Define is reached only through this object; nothing else in the code here calls it.
const CommandRegistration kRegisterSave{
    "save", Command{"the saved game: stored string <-> XML on stdin/stdout, or the one of --data-dir", Define}};

}  // namespace
}  // namespace app
