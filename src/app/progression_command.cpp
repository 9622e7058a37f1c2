// sharkgame progression ACTION...: plays the level choice through on a scratch
// copy of the saved data (the save of --data-dir is read, never written),
// without scenes, and prints every level it opens. For checking level orders
// before they ship and for reproducing a player's progression.

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <variant>

#include "app/app.h"
#include "persistence/level_manager.h"
#include "persistence/save_manager.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/game_object.h"

namespace app {

namespace {

// A level manager that reports each level it opens instead of showing it.
class ReportingLevelManager final : public game::LevelManager {
 public:
  // Null until Run sets it after AddComponent, so a level opened before then prints nothing.
  std::ostream* out = nullptr;
  void OpenCurrentLevel() override {
    // Written before the base call, so the line shows the ID as it stood when the opening was
    // asked for, whatever the base class does next.
    if (out) *out << "open " << CurrentLevelID() << "\n";
    game::LevelManager::OpenCurrentLevel();
  }
};

// One fresh run of the game; order is never empty, as ParsePlan refuses an empty one.
struct Start {
  std::vector<game::LevelOrderIndex> order;
};
struct Next {};
using Action = std::variant<Start, Next>;

// The words after checking. The first action is a Start, and Run relies on that: a Next works on
// the manager that an earlier Start made.
struct Plan {
  std::vector<Action> actions;
  bool returnToStart = false;
  std::vector<int32_t> excluded;
  std::optional<int32_t> startLevel;
  uint32_t seed = 1;
};

// The whole text has to be the number. "12x" stops at the x, so ptr is not end; 3000000000 is out
// of range for 32 bits; a leading space or plus sign is refused too. Negative IDs pass.
int32_t ParseId(const std::string& text, const std::string& what) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    throw UsageError{"progression: " + what + " needs a level ID (a 32-bit whole number), not '" + text + "'"};
  return value;
}

// The command's words as given: its options, and the actions in their order.
struct Words {
  bool returnToStart = false;
  std::vector<std::string> exclude;
  std::optional<std::string> startLevel;
  std::optional<std::string> seed;
  std::vector<std::string> actions;
};

// Goes through every word before Run creates anything, so a mistake in the last action ends the
// command with a UsageError before any "open" line is printed.
Plan ParsePlan(const Options& options, const Words& words) {
  Plan plan;
  plan.seed = options.seed.value_or(1);
  plan.returnToStart = words.returnToStart;
  for (const std::string& list : words.exclude) {
    // With "4,7" the first piece is "4" and start becomes 2; no comma follows, so the piece runs
    // to the end, "7", and start becomes 4, past the size of 3. The loop test includes start equal
    // to the size so that "4," still yields its empty last piece, which ParseId refuses.
    size_t start = 0;
    do {
      const size_t comma = std::min(list.find(',', start), list.size());
      plan.excluded.push_back(ParseId(list.substr(start, comma - start), "--exclude"));
      start = comma + 1;
    } while (start <= list.size());
  }
  if (words.startLevel) plan.startLevel = ParseId(*words.startLevel, "--start-level");
  // The command's own --seed wins over the general one. The limit is the largest uint32_t, so the
  // cast drops nothing.
  if (words.seed) plan.seed = static_cast<uint32_t>(ParseCount(*words.seed, "progression: --seed", 4294967295LL));
  const std::vector<std::string>& args = words.actions;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word as the action's value and moves i past it, so the loop does not read it
    // as an action. The reference a stays on the action's own word, which keeps the error messages
    // right.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{"progression: " + a + " needs a value"};
      return args[++i];
    };
    if (a == "start") {
      Start start;
      std::string error;
      const std::string& text = value();
      if (!game::LevelManagerBase::ParseLevelOrderText(text, start.order, error))
        throw UsageError{"progression: start " + text + ": " + error};
      if (start.order.empty()) throw UsageError{"progression: start needs a level order with at least one level"};
      plan.actions.emplace_back(std::move(start));
    } else if (a == "next") {
      // Together with the two kinds of action there are, this makes a start the first action of
      // any accepted plan.
      if (plan.actions.empty()) throw UsageError{"progression: next needs a start before it"};
      plan.actions.emplace_back(Next{});
    } else {
      throw UsageError{"progression: unknown action '" + a + "' (start ORDER or next)"};
    }
  }
  if (plan.actions.empty()) throw UsageError{"progression needs at least one action: start ORDER [next...]"};
  return plan;
}

// A private folder of its own under the system's temporary folder, removed at
// the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string why;
    const std::optional<std::filesystem::path> base = ScratchBase(why);
    if (!base) throw std::runtime_error("progression: " + why);
    std::string pattern = (*base / "sharkgame-progression-XXXXXX").string();
    // mkdtemp writes the chosen name over the X letters in pattern itself, so pattern is the real
    // path afterwards. If it fails, the constructor throws, the destructor does not run, and there
    // is nothing to remove.
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("progression: cannot make a scratch folder in " + base->string() + ": " +
                               std::strerror(errno));
    _path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters in a destructor; a
    // folder that cannot be removed is left behind without a word.
    std::filesystem::remove_all(_path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string path() const { return _path.string(); }

 private:
  std::filesystem::path _path;
};

// The saved data of `dataDir` as the scratch folder's own, so that a run goes
// on from the player's progress but never changes it.
void CopyStore(const std::string& dataDir, const std::string& scratch) {
  const std::string from = (std::filesystem::path(dataDir) / "prefs.json").string();
  std::string data;
  const engine::ReadResult read = engine::ReadRegularFile(from, engine::kMaxStoreFileBytes, data);
  // No store means a player without progress, and the run starts from nothing. Any other failure
  // stops the command, or its output would pass for that of the player's save.
  if (read.status == engine::ReadStatus::Missing) return;
  if (!read.ok()) throw UsageError{"progression: cannot read " + from + ": " + read.reason};
  std::ofstream to(std::filesystem::path(scratch) / "prefs.json", std::ios::binary);
  // Flushed here because the stream's destructor would hide a failed write, and the engine would
  // then read a cut-off store.
  if (!(to << data) || !to.flush()) throw UsageError{"progression: cannot copy " + from + " to the scratch folder"};
}

int Run(const Options& options, const Words& words, std::ostream& out) {
  const Plan plan = ParsePlan(options, words);
  const ScratchDir scratch;
  if (!options.dataDir.empty()) CopyStore(options.dataDir, scratch.path());

  // Not owned: it belongs to the engine of the current run and is replaced on each start, so it
  // must not be used between the reset and the new AddComponent.
  ReportingLevelManager* manager = nullptr;
  uint32_t runs = 0;
  // Ends before the scratch folder goes: the last flush writes into it.
  std::unique_ptr<engine::EngineScope> run;
  for (const Action& action : plan.actions) {
    if (const Start* start = std::get_if<Start>(&action)) {
      // Every start is a new run of the game on the same saved data.
      run.reset();
      engine::EngineConfig config;
      config.dataDir = scratch.path();
      // With seed 5, three starts use 5, 6 and 7.
      config.seed = plan.seed + runs++;  // each run draws other numbers, reproducibly
      config.headless = true;
      // Assigning without the reset above would build the new engine while the old one still
      // existed, before its last flush reached the store that this one reads.
      run = std::make_unique<engine::EngineScope>(config);
      engine::GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
      engine::GameObject* levels = engine::GameObject::Create("LevelManager");
      // Kept inactive until the order, the exclusions and the start level are set, so that
      // whatever the manager does on becoming active finds them in place.
      levels->SetActive(false);
      manager = levels->AddComponent<ReportingLevelManager>();
      manager->out = &out;
      manager->levelOrder = start->order;
      manager->SetReturnToStartWhenGameFinished(plan.returnToStart);
      manager->SetExcludedLevelIDs(plan.excluded);
      if (plan.startLevel) manager->SetStartWithStartLevel(true, *plan.startLevel);
      levels->SetActive(true);
      // Nothing in this loop runs frames, so the level is opened at once here and in the next
      // branch rather than left for a later frame.
      manager->CheckLevelChangesAndChangeLevel(/*openLevelImmediately=*/true);
    } else {
      manager->ChangeToNextLevel(/*changeLevelImmediately=*/true);
    }
  }
  return 0;
}

void Define(CLI::App& progression, CommandLine& line) {
  // Shared because parsing fills these fields after Define has returned, and the action below
  // reads them later still. The options are only referenced, so line has to outlive the action.
  auto words = std::make_shared<Words>();
  progression.add_flag("--return-to-start", words->returnToStart,
                       "after the last level, go back to the first instead of choosing at random");
  // Each --exclude takes exactly one word; a vector option would otherwise go on and swallow the
  // actions, as in "--exclude 3 start 1,2". TakeAll keeps the values of every repeat.
  progression.add_option("--exclude", words->exclude, "levels never chosen at random (may be repeated)")
      ->type_name("ID,ID")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  progression.add_option("--start-level", words->startLevel, "the level a new game starts with")->type_name("ID");
  progression.add_option("--seed", words->seed, "random seed of the level choice (default --seed, else 1)")
      ->type_name("N");
  progression
      .add_option("ACTION", words->actions,
                  "start ORDER (a new run of the game with that level order, on the same saved data) "
                  "or next (the current level is won)")
      ->type_name("");
  line.actions[&progression] = [&options = line.options, words](std::ostream& out, std::ostream&) {
    return Run(options, *words, out);
  };
}

const CommandRegistration kRegisterProgression{
    "progression", Command{"plays the level choice through and prints 'open ID' for every level opened", Define}};

}  // namespace
}  // namespace app
