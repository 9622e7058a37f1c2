// sharkgame sim --levels N --runs M [--seed S] [--jobs J] [--json|--csv]:
// M autopilot runs from the start-up scene through the first N levels of the
// build order, each on a fresh saved game, and a table per level of what they
// earned, bought, ate and how often they failed. A level designer tunes
// prices, money and level lengths against it.
//
// The engine is one per process (its scenes, time and event bus are the
// process's), so the runs go side by side in child processes of this same
// program, each printing its record as one line of JSON.

#include "app/sim_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/run_report.h"
#include "platform/log.h"

// Handed to posix_spawn so that the child runs get this process's environment.
extern char** environ;

namespace app {

// Looked up once, on the first call, and returned by reference so that a caller can put another
// program's path in its place. It stays empty when the link cannot be read, and PlayRuns then
// refuses to start child processes.
std::string& SimWorkerBinary() {
  static std::string binary = [] {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
  }();
  return binary;
}

namespace {

// A play that runs this long without an end has nothing to end it (no timer).
constexpr float kStuckPlaySeconds = 600.0f;
// A level played this often without moving on holds the run there.
constexpr int kPlaysPerLevel = 5;
// A level a player means to leave is bought within this many plays: the
// balance aims at that, the five above only stop a run that cannot.
constexpr int kPlaysToBuy = 3;
// Turns the limit in seconds into the frame limit of a run.
constexpr float kFrameRate = 60.0f;

// The signal (SIGINT or SIGTERM) that asked the runs to stop; 0 while none has.
volatile sig_atomic_t g_stopSignal = 0;
// Does no more than store the number, since little else is allowed inside a signal handler; the
// loops look at the value themselves.
void NoteStop(int signal) { g_stopSignal = signal; }

// While it lives, SIGINT and SIGTERM stop the runs instead of the process, so
// that every run's scratch folder is removed and every child waited for; the
// caller then exits with 128 + the signal, as the shell expects.
class StopOnSignals {
 public:
  StopOnSignals() {
    // Cleared before the handlers are in place, so a stop left from an earlier sim does not end
    // this one and a new signal is not wiped out.
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &_old[i]);
  }
  // Puts back the handlers found at construction; `_old` uses the same indices as kSignals.
  ~StopOnSignals() {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &_old[i], nullptr);
  }
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;
  static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

 private:
  std::array<struct sigaction, 2> _old{};
};

// What a stopped sim says and returns.
int Stopped(std::ostream& err) {
  // The exit code follows the shell's custom: 128 + 2 = 130 for SIGINT and 128 + 15 = 143 for
  // SIGTERM.
  const int signal = g_stopSignal;
  err << "sharkgame: sim: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << "\n";
  return 128 + signal;
}

// A folder of its own for one run's saved game, gone with the object.
class RunFolder {
 public:
  RunFolder() {
    std::string why;
    const std::optional<std::filesystem::path> base = ScratchBase(why);
    if (!base) throw std::runtime_error("sim: " + why);
    std::string name = (*base / "sharkgame-sim-XXXXXX").string();
    // mkdtemp writes the unique ending over the X's in place, so `name` holds the real path
    // afterwards.
    if (!mkdtemp(name.data()))
      throw std::runtime_error("sim: cannot make a folder in " + base->string() + ": " + std::strerror(errno));
    _path = name;
  }
  ~RunFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

// The distinct level scenes of the plays, in the order they were first played.
std::vector<std::string> LevelsOf(const nlohmann::ordered_json& plays) {
  std::vector<std::string> levels;
  for (const auto& play : plays) {
    const std::string scene = play.value("scene", "");
    if (std::find(levels.begin(), levels.end(), scene) == levels.end()) levels.push_back(scene);
  }
  return levels;
}

// Plays one game in this process with the autopilot. A run that fails is reported through `error`
// in the result, while a missing scratch folder throws.
SimRun PlayOneRun(int levels, uint32_t seed) {
  SimRun run;
  run.seed = seed;
  // Declared first, so the saved game's folder outlives everything in this function that uses it
  // and is removed on every way out.
  const RunFolder folder;
  Options options;
  options.autopilot = true;
  options.seed = seed;
  options.dataDir = folder.path();
  PilotRun pilot;
  pilot.clickEndPanels = true;
  pilot.framesAfterEnd = 0;
  pilot.printReport = false;
  // A last bound on the run's length: one level allows 5 plays of 600 s at 60 frames, which is
  // 180,000 frames. The conditions in `done` are meant to end the run earlier.
  pilot.maxFrames = static_cast<int>(static_cast<float>(levels * kPlaysPerLevel) * kStuckPlaySeconds * kFrameRate);
  // Judges the whole list of plays afresh at each call, so no count has to be carried between
  // calls. A stop signal comes first, then a play that does not end, then the plays that did end.
  pilot.done = [levels](const RunReport& report) {
    if (g_stopSignal != 0) return true;
    const std::vector<LevelRecord>& plays = report.levels();
    if (plays.empty()) return false;
    const LevelRecord& last = plays.back();
    if (!last.Ended() && last.playTime >= kStuckPlaySeconds) return true;
    std::vector<std::string> seen;
    int sameInARow = 0;
    for (const LevelRecord& play : plays) {
      // A play still going counts neither as a level seen nor as one of the plays in a row.
      if (!play.Ended()) continue;
      if (std::find(seen.begin(), seen.end(), play.scene) == seen.end()) seen.push_back(play.scene);
      // Counts the unbroken row of ended plays of the latest scene: for A, A, B, A it goes 1, 2,
      // 0, 1. A return to an earlier level therefore starts its count again.
      sameInARow = play.scene == last.scene ? sameInARow + 1 : 0;
    }
    // The last level gets its plays as every other: a run ends there once it
    // bought its way on, not at the end of its first play.
    const bool lastLevelDone = last.Ended() && (last.nextAreaBought || sameInARow >= kPlaysPerLevel);
    return sameInARow >= kPlaysPerLevel || (static_cast<int>(seen.size()) >= levels && lastLevelDone);
  };
  std::ostringstream out, err;
  // The game's log lines of a thousand runs would bury the table.
  engine::Debug::SetConsoleEnabled(false);
  // Debug output is off and both streams are caught, since a child's stdout must carry nothing but
  // its record.
  const int status = RunHeadless(options, out, err, &pilot);
  if (status != 0) run.error = "the run with seed " + std::to_string(seed) + " failed: " + err.str();
  // Copied after a failure as well, so the plays made up to then still reach the table.
  run.plays = pilot.levelsPlayed;
  return run;
}

// The record a child prints and Workers::Parse reads back; a key changed here must change there
// too. "error" is left out for a run that went well.
nlohmann::ordered_json RunLine(const SimRun& run) {
  nlohmann::ordered_json line;
  line["seed"] = run.seed;
  line["plays"] = run.plays;
  if (!run.error.empty()) line["error"] = run.error;
  return line;
}

// Started child runs, read as they finish.
class Workers {
 public:
  // `fd` is the read end of the child's stdout, `index` the run's place in the caller's list, and
  // `out` gathers the text until the pipe ends.
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    size_t index = 0;
    std::string out;
  };

  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  // Runs still going when the table is given up on are stopped, not left behind.
  ~Workers() {
    for (Child& c : _children) {
      close(c.fd);
      // Passes on the signal that stopped this process, or SIGTERM when the table was given up for
      // another reason. The child has the same handlers, so it ends its run and removes its own
      // folder; waiting for it leaves no zombie behind.
      kill(c.pid, g_stopSignal != 0 ? g_stopSignal : SIGTERM);
      int status = 0;
      waitpid(c.pid, &status, 0);
    }
  }

  void Start(size_t index, int levels, uint32_t seed) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("sim: no pipe for a run: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take place in the child, in this order: it drops the read end, makes the write
    // end its stdout, then drops the spare copy of the write end.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // A failed run's message travels inside the JSON record, so the child's stderr is not needed
    // and cannot disturb the progress bar.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string& binary = SimWorkerBinary();
    std::vector<std::string> args = {
        binary, "sim", "--one-run", "--levels", std::to_string(levels), "--seed", std::to_string(seed)};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must stay alive and unchanged until the
    // spawn call returns.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(failed) below.
    const int failed = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must let go of the write end, or the pipe would never report its end and Collect
    // would wait for ever. Closing it before another Start also keeps later children from
    // inheriting it.
    close(fds[1]);
    if (failed != 0) {
      close(fds[0]);
      throw std::runtime_error("sim: cannot start " + binary + ": " + std::strerror(failed));
    }
    _children.push_back({pid, fds[0], index, {}});
  }

  bool empty() const { return _children.empty(); }
  size_t size() const { return _children.size(); }

  // Waits for output; returns the runs that finished meanwhile.
  std::vector<std::pair<size_t, SimRun>> Collect() {
    // Built in the order of `_children`, so that fds[i] and _children[i] belong together in the
    // loop below.
    std::vector<pollfd> fds;
    for (const Child& c : _children) fds.push_back({c.fd, POLLIN, 0});
    // A stop signal arrives either before the check or during the wait, never
    // unseen in between.
    sigset_t stops, waiting;
    sigemptyset(&stops);
    for (int signal : StopOnSignals::kSignals) sigaddset(&stops, signal);
    // The stop signals are held back from here on; ppoll lets them in only for the time it waits,
    // by switching to the old mask and back in one step. A plain poll after the check could sleep
    // through a signal that came just before it.
    pthread_sigmask(SIG_BLOCK, &stops, &waiting);
    const int ready = g_stopSignal != 0 ? 0 : ppoll(fds.data(), fds.size(), nullptr, &waiting);
    // Kept at once, before another call can change errno.
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &waiting, nullptr);
    // Returns nothing even if output is ready: PlayRuns then leaves its loop, and the destructor
    // stops the children.
    if (g_stopSignal != 0) return {};
    // Another signal may interrupt the wait. The `revents` are then still 0 as set above, so
    // nothing is read and the caller asks again.
    if (ready < 0 && error != EINTR)
      throw std::runtime_error(std::string("sim: waiting for the runs failed: ") + std::strerror(error));
    std::vector<std::pair<size_t, SimRun>> finished;
    // Runs from the back because a finished child is erased on the way: removing entry 2 leaves
    // entries 1 and 0 in line with their fds.
    for (size_t i = fds.size(); i-- > 0;) {
      // Not only data gets past this test: a closed pipe is reported too, although only POLLIN was
      // asked for.
      if (fds[i].revents == 0) continue;
      Child& c = _children[i];
      char buf[65536];
      // One read per child and round, since a second one might block. A record longer than the
      // buffer arrives over several rounds.
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n > 0) {
        c.out.append(buf, static_cast<size_t>(n));
        continue;
      }
      // An interrupted read is tried again next round. What remains is the end of the output or a
      // read error, and both finish the run.
      if (n < 0 && errno == EINTR) continue;
      close(c.fd);
      int status = 0;
      // The child is waited for only after its output ended, so a long record cannot leave it
      // stuck on a full pipe while this process waits.
      waitpid(c.pid, &status, 0);
      finished.emplace_back(c.index, Parse(c, status));
      _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return finished;
  }

 private:
  static SimRun Parse(const Child& c, int status) {
    SimRun run;
    // With `false` a broken text gives a discarded value instead of an exception, so one crashed
    // child becomes one failed run and the others go on.
    const nlohmann::json line = nlohmann::json::parse(c.out, nullptr, false);
    if (line.is_discarded() || !line.contains("plays")) {
      // A child ended by a signal has no exit code and is shown as -1. One that exits with 1 but
      // did print its record does not come here; its own error is used below.
      run.error = "a run stopped with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                  " and no record";
      return run;
    }
    run.seed = line.value("seed", 0u);
    // Goes through text because `line` is a plain json and the run keeps an ordered_json.
    run.plays = nlohmann::ordered_json::parse(line["plays"].dump());
    run.error = line.value("error", "");
    return run;
  }

  std::vector<Child> _children;
};

// "[#####.....] 37/200" over itself on a terminal.
class Progress {
 public:
  // Drawn only when the stream is the real stderr and that is a terminal, so redirected output and
  // other streams get no control characters.
  Progress(std::ostream& err, size_t total)
      : _err(err), _total(total), _shown(&err == &std::cerr && isatty(STDERR_FILENO)) {}
  void Done(size_t done) {
    if (!_shown) return;
    constexpr size_t kWidth = 30;
    // Whole marks, rounded down: 37 of 200 runs give 37 * 30 / 200 = 5. With no runs at all the
    // bar is full, which avoids dividing by zero.
    const size_t filled = _total ? done * kWidth / _total : kWidth;
    _err << "\rsim [" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done << "/" << _total
         << " runs" << std::flush;
  }
  ~Progress() {
    // Back to the start of the line and clear it, so that no part of the bar is left before the
    // next message.
    if (_shown) _err << "\r\033[K" << std::flush;
  }

 private:
  std::ostream& _err;
  size_t _total;
  bool _shown;
};

// Plays the runs of `seeds` (one run each), `jobs` at a time.
std::vector<SimRun> PlayRuns(int levels, const std::vector<uint32_t>& seeds, int jobs, std::ostream& err) {
  // Results go to the place of their seed, not in the order they finish. After a stop signal the
  // runs not played stay empty, so the caller must look at the signal before it uses them.
  std::vector<SimRun> runs(seeds.size());
  Progress progress(err, runs.size());
  progress.Done(0);
  size_t done = 0;
  // A single job plays in this process and does not need to know the program's path.
  if (jobs <= 1) {
    for (size_t i = 0; i < runs.size() && g_stopSignal == 0; ++i) {
      runs[i] = PlayOneRun(levels, seeds[i]);
      progress.Done(++done);
    }
    return runs;
  }
  if (SimWorkerBinary().empty()) throw std::runtime_error("sim: cannot find this program to start the runs from");
  // Lives in this function so that an exception or a stop ends the children still running through
  // its destructor.
  Workers workers;
  size_t next = 0;
  while ((next < runs.size() || !workers.empty()) && g_stopSignal == 0) {
    // Fills the free places before waiting: of 10 runs with 4 jobs, runs 0 to 3 start first, and
    // each one that finishes lets the next in. At least one child is running when Collect is
    // called, which matters because its wait has no time limit.
    while (next < runs.size() && workers.size() < static_cast<size_t>(jobs)) {
      workers.Start(next, levels, seeds[next]);
      ++next;
    }
    for (auto& [index, run] : workers.Collect()) {
      runs[index] = std::move(run);
      progress.Done(++done);
    }
  }
  return runs;
}

// Takes a copy, since it sorts. The result is one of the given values, not a mean of two: of 10
// values the median is at lround(0.5 * 9) = 5, the sixth smallest, p10 at lround(0.9) = 1 and p90
// at lround(8.1) = 8.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t at = static_cast<size_t>(std::lround(q * static_cast<double>(values.size() - 1)));
  return values[at];
}

// "runs" is the number of values behind the figures, which can be smaller than the runs that
// reached the level. With 0 of them the quantiles are 0, and only this count tells that from a
// real 0.
nlohmann::ordered_json Summary(const std::string& name, const std::vector<double>& values) {
  nlohmann::ordered_json m;
  m["name"] = name;
  m["runs"] = values.size();
  m["median"] = Quantile(values, 0.5);
  m["p10"] = Quantile(values, 0.1);
  m["p90"] = Quantile(values, 0.9);
  return m;
}

// Seconds with one decimal, counts and money whole.
std::string Number(double v, bool seconds) {
  std::ostringstream text;
  if (!seconds) {
    // Halves round away from zero, so 12.5 becomes 13.
    text << static_cast<long long>(std::llround(v));
  } else {
    text.setf(std::ios::fixed);
    text.precision(1);
    text << v;
  }
  return text.str();
}

// Goes by the ending of the name, so a new metric in seconds must be named with "(s)" to keep its
// decimal.
bool Seconds(const nlohmann::ordered_json& metric) { return metric["name"].get<std::string>().ends_with("(s)"); }

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: say "hi" becomes "say ""hi""".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

nlohmann::ordered_json SimTable(const std::vector<SimRun>& runs, int levels) {
  nlohmann::ordered_json table;
  table["runs"] = runs.size();
  size_t failedRuns = 0;
  // A failed run is counted here, but the plays it has still go into the levels below.
  for (const SimRun& run : runs) failedRuns += run.error.empty() ? 0 : 1;
  table["failedRuns"] = failedRuns;
  table["levels"] = nlohmann::ordered_json::array();
  for (int k = 0; k < levels; ++k) {
    std::map<std::string, std::vector<double>> metrics;
    // The map sorts by name, so the order in which the rows first appeared is kept beside it.
    std::vector<std::string> order;
    auto add = [&](const std::string& name, double v) {
      if (!metrics.count(name)) order.push_back(name);
      metrics[name].push_back(v);
    };
    // A figure no run of the level has still gets its row, empty.
    auto keep = [&](const std::string& name) {
      // Naming the entry is enough to create an empty list, which prints as a row with 0 runs.
      if (!metrics.count(name)) order.push_back(name), metrics[name];
    };
    std::string scene;
    size_t reached = 0, plays = 0, failures = 0, nextAreaBought = 0, boughtSoon = 0;
    std::map<std::string, size_t> eatenBy;  // failures by the shark that ate the player's
    for (const SimRun& run : runs) {
      const std::vector<std::string> seen = LevelsOf(run.plays);
      // Runs that did not get this far add nothing, so the quantiles speak only of those that
      // reached the level.
      if (static_cast<int>(seen.size()) <= k) continue;
      const std::string& mine = seen[static_cast<size_t>(k)];
      // The row's name comes from the first run that reached level k; the other runs are counted
      // by position, whatever their scene is called.
      if (scene.empty()) scene = mine;
      ++reached;
      // Sums over all of this run's plays of the level. `before` is the play time of the plays
      // already looked at, and a `shownAt` of -1 means not shown yet.
      double earned = 0, spent = 0, before = 0, shownAt = -1;
      std::array<double, kPreyKinds> meals{};
      std::array<double, kUpgradeKinds> upgrades{};
      bool bought = false;
      int played = 0;
      for (const auto& play : run.plays) {
        if (play.value("scene", "") != mine) continue;
        ++plays;
        ++played;
        const bool failed = play.value("result", "") == "fail";
        failures += failed ? 1 : 0;
        // A failure whose record names no shark is counted as "unknown", so these counts add up to
        // the failures.
        if (failed) ++eatenBy[play.value("eatenBy", std::string()).empty() ? "unknown" : play.value("eatenBy", "")];
        // Has to stand before the line that updates `bought`, so that only the first purchase
        // counts. One made in the third play is counted here, one in the fourth only in
        // `nextAreaBought`.
        if (!bought && play.value("nextAreaBought", false)) boughtSoon += played <= kPlaysToBuy ? 1 : 0;
        bought = bought || play.value("nextAreaBought", false);
        earned += play.value("moneyEarned", 0.0);
        spent += play.value("moneySpent", 0.0);
        const double shown = play.value("nextAreaShownAt", -1.0);
        // Time since the level was first begun: shown 15 s into the second play after a first play
        // of 40 s gives 55. It must be read before this play's own time is added to `before`.
        if (shownAt < 0 && shown >= 0) shownAt = before + shown;
        before += play.value("playTime", 0.0);
        for (int kind = 1; kind < kPreyKinds; ++kind)
          meals[static_cast<size_t>(kind)] += play["meals"].value(PreyKindName(kind), 0.0);
        for (int kind = 1; kind < kUpgradeKinds; ++kind)
          upgrades[static_cast<size_t>(kind)] += play["upgrades"].value(UpgradeKindName(kind), 0.0);
      }
      nextAreaBought += bought ? 1 : 0;
      // Each run gives one value per figure, its sum over the plays, so a run that needed five
      // plays weighs no more in the quantiles than one that needed two.
      add("money earned", earned);
      add("money spent", spent);
      add("play time (s)", before);
      // Only runs that bought the next area give a value, so this row's "runs" may be lower than
      // the level's.
      bought ? add("play time to buy it (s)", before) : keep("play time to buy it (s)");
      shownAt >= 0 ? add("next area shown after (s)", shownAt) : keep("next area shown after (s)");
      for (int kind = 1; kind < kUpgradeKinds; ++kind)
        add(std::string("upgrades ") + UpgradeKindName(kind), upgrades[static_cast<size_t>(kind)]);
      for (int kind = 1; kind < kPreyKinds; ++kind)
        add(std::string("meals ") + PreyKindName(kind), meals[static_cast<size_t>(kind)]);
    }
    nlohmann::ordered_json level;
    level["level"] = k + 1;
    level["scene"] = scene;
    level["runs"] = reached;
    level["plays"] = plays;
    level["failures"] = failures;
    level["failuresEatenBy"] = eatenBy;
    level["nextAreaBought"] = nextAreaBought;
    level["nextAreaBoughtWithin3"] = boughtSoon;
    level["metrics"] = nlohmann::ordered_json::array();
    for (const std::string& name : order) level["metrics"].push_back(Summary(name, metrics[name]));
    table["levels"].push_back(level);
  }
  return table;
}

namespace {
// " (eaten by A 3, B 1)", most first; nothing without failures.
std::string EatersText(const nlohmann::ordered_json& level) {
  // A table without this key, or with no failures in it, gives an empty text.
  if (!level.contains("failuresEatenBy") || level["failuresEatenBy"].empty()) return {};
  std::vector<std::pair<size_t, std::string>> eaters;
  for (const auto& [name, count] : level["failuresEatenBy"].items()) eaters.emplace_back(count.get<size_t>(), name);
  // Sharks with equal counts stay in the order of the table, which SimTable's map makes
  // alphabetical.
  std::stable_sort(eaters.begin(), eaters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string text = " (eaten by ";
  for (size_t i = 0; i < eaters.size(); ++i)
    text += (i ? ", " : "") + eaters[i].second + " " + std::to_string(eaters[i].first);
  return text + ")";
}
}  // namespace

void PrintSimTable(const nlohmann::ordered_json& table, std::ostream& out) {
  out << "sim: " << table["runs"].get<size_t>() << " runs";
  if (table["failedRuns"].get<size_t>() > 0) out << ", " << table["failedRuns"].get<size_t>() << " of them failed";
  out << "\n";
  for (const auto& level : table["levels"]) {
    out << "\nlevel " << level["level"].get<int>() << ": "
        << (level["scene"].get<std::string>().empty() ? "(not reached)" : level["scene"].get<std::string>()) << ", "
        << level["runs"].get<size_t>() << " runs reached it, " << level["plays"].get<size_t>() << " plays, "
        << level["failures"].get<size_t>() << " failures" << EatersText(level) << ", next area bought in "
        << level["nextAreaBought"].get<size_t>() << " runs, " << level.value("nextAreaBoughtWithin3", size_t{0})
        << " within " << kPlaysToBuy << " plays\n";
    // A level nobody reached has no metrics, so the column heads are left out too.
    if (level["runs"].get<size_t>() == 0) continue;
    out << "  " << std::left;
    // A stream's width holds for the next item only, so the empty string below takes the 28
    // columns of the names, and the rows must set the width again before each figure.
    out.width(28);
    out << ""
        << "  median      p10      p90   runs\n";
    for (const auto& m : level["metrics"]) {
      out << "  ";
      out.width(28);
      out << m["name"].get<std::string>() << std::right;
      for (const char* key : {"median", "p10", "p90"}) {
        out.width(8);
        // A dash marks a figure no run has, where Quantile's 0 would look measured.
        out << (m["runs"].get<size_t>() ? Number(m[key].get<double>(), Seconds(m)) : std::string("-")) << " ";
      }
      out.width(6);
      out << m["runs"].get<size_t>() << "\n" << std::left;
    }
  }
}

void PrintSimCsv(const nlohmann::ordered_json& table, std::ostream& out) {
  out << "level,scene,metric,runs,median,p10,p90\n";
  for (const auto& level : table["levels"]) {
    const std::string head =
        std::to_string(level["level"].get<int>()) + "," + CsvField(level["scene"].get<std::string>()) + ",";
    // These counts have no spread, so the value is repeated in the four number columns and every
    // row keeps the seven fields of the heading: 12 plays end in "plays,12,12,12,12".
    for (const auto& [name, value] : {std::pair<const char*, size_t>{"runs reaching it", level["runs"].get<size_t>()},
                                      {"plays", level["plays"].get<size_t>()},
                                      {"failures", level["failures"].get<size_t>()},
                                      {"next area bought", level["nextAreaBought"].get<size_t>()},
                                      {"next area bought within 3 plays", level.value("nextAreaBoughtWithin3", size_t{0})}})
      out << head << CsvField(name) << "," << value << "," << value << "," << value << "," << value << "\n";
    if (level.contains("failuresEatenBy"))
      for (const auto& [eater, count] : level["failuresEatenBy"].items()) {
        const size_t n = count.get<size_t>();
        out << head << CsvField("failures eaten by " + eater) << "," << n << "," << n << "," << n << "," << n << "\n";
      }
    for (const auto& m : level["metrics"])
      out << head << CsvField(m["name"].get<std::string>()) << "," << m["runs"].get<size_t>() << ","
          << Number(m["median"].get<double>(), Seconds(m)) << "," << Number(m["p10"].get<double>(), Seconds(m)) << ","
          << Number(m["p90"].get<double>(), Seconds(m)) << "\n";
  }
}

namespace {

struct Words {
  // Numbers are kept as the words typed and read when the command runs, so that ParseCount can
  // name the option in its message.
  std::string levels = "1", runs = "10", jobs, shard, outFile;
  bool json = false, csv = false, oneRun = false;
};

struct MergeWords {
  std::vector<std::string> files;
  bool json = false, csv = false;
};

int PrintTable(const nlohmann::ordered_json& table, bool json, bool csv, std::ostream& out) {
  // JSON would win if both were set; the commands refuse that pair before they come here.
  if (json)
    out << table.dump(2) << "\n";
  else if (csv)
    PrintSimCsv(table, out);
  else
    PrintSimTable(table, out);
  return 0;
}

// The first failed run's message, as the table's command reports it.
int StatusOf(const std::vector<SimRun>& runs, std::ostream& err) {
  // Only the first failure is told, as many runs may fail for the same reason. One failed run is
  // enough for exit code 1, even though the table has been printed.
  for (const SimRun& run : runs)
    if (!run.error.empty()) {
      err << "sharkgame: " << Printable(run.error) << "\n";
      return 1;
    }
  return 0;
}

// The slice's runs as JSON lines, into FILE through a temporary file beside
// it, so that a slice stopped half-way leaves no file that looks whole.
void WriteRunLines(const std::vector<SimRunLine>& lines, const std::string& file, std::ostream& out) {
  std::string text;
  for (const SimRunLine& line : lines) text += SimRunLineJson(line).dump() + "\n";
  // "-" means stdout, as does no name at all.
  if (file.empty() || file == "-") {
    out << text;
    return;
  }
  const std::filesystem::path target(file);
  // The temporary file stands in the target's own folder because a rename cannot cross file
  // systems. For "runs.jsonl" the path is "./.runs.jsonl." followed by the six letters mkstemp
  // fills in.
  std::string temp = (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()).string() +
                     "/." + target.filename().string() + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw std::runtime_error("sim: cannot write beside " + file + ": " + std::strerror(errno));
  size_t written = 0;
  while (written < text.size()) {
    // A write may take only part of the text, so the loop goes on from what was written.
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before close and unlink, which may change errno.
      const std::string why = std::strerror(errno);
      close(fd);
      unlink(temp.c_str());
      throw std::runtime_error("sim: cannot write " + file + ": " + why);
    }
    written += static_cast<size_t>(n);
  }
  // The order matters: the data is on disk before the rename gives it the final name, so that name
  // never stands for a half-written file. The rename replaces an earlier file of the same name in
  // one step.
  if (fsync(fd) != 0 || close(fd) != 0 || rename(temp.c_str(), file.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    unlink(temp.c_str());
    throw std::runtime_error("sim: cannot write " + file + ": " + why);
  }
}

void DefineMerge(CLI::App& sim, CommandLine& line) {
  // Shared with the action below, which runs after this function has returned.
  auto words = std::make_shared<MergeWords>();
  CLI::App* merge = sim.add_subcommand(
      "merge", "the table of the runs in FILE... (the outputs of sim --shard K/N), as one sim would print it");
  merge->add_option("FILE", words->files, "outputs of sim --shard --out")->required();
  merge->add_flag("--json", words->json, "the table as JSON");
  merge->add_flag("--csv", words->csv, "the table as CSV, one line per level and figure");
  line.actions[merge] = [words](std::ostream& out, std::ostream& err) {
    if (words->json && words->csv) throw UsageError{"--json and --csv both choose the form; give one"};
    // The number of levels comes from the merged lines, not from an option, so the table has as
    // many as the slices were played with.
    const MergedSim merged = MergeSimLines(words->files);
    PrintTable(SimTable(merged.runs, merged.levels), words->json, words->csv, out);
    return StatusOf(merged.runs, err);
  };
}

void Define(CLI::App& sim, CommandLine& line) {
  auto words = std::make_shared<Words>();
  sim.add_option("--levels", words->levels, "levels of the build order each run plays through (default 1)")
      ->type_name("N");
  sim.add_option("--runs", words->runs, "autopilot runs, each on a fresh saved game (default 10)")->type_name("M");
  sim.add_option("--jobs", words->jobs, "runs side by side, one process each (default: the machine's cores)")
      ->type_name("J");
  sim.add_flag("--json", words->json, "the table as JSON");
  sim.add_flag("--csv", words->csv, "the table as CSV, one line per level and figure");
  sim.add_option("--shard", words->shard,
                 "play only slice K of N of the runs (run i when i % N == K-1) and write them as JSON lines; "
                 "sim merge prints the table of all slices")
      ->type_name("K/N");
  sim.add_option("--out", words->outFile, "with --shard: the file the JSON lines go to (default: stdout)")
      ->type_name("FILE");
  // How the runs are started: one run, its record on stdout.
  sim.add_flag("--one-run", words->oneRun)->group("");
  DefineMerge(sim, line);
  line.actions[&sim] = [&options = line.options, words](std::ostream& out, std::ostream& err) {
    const int levels = static_cast<int>(ParseCount(words->levels, "--levels", 100));
    if (levels < 1) throw UsageError{"--levels needs at least 1"};
    const uint32_t seed = options.seed.value_or(1);
    // In place before the --one-run branch, so that a child process handles the stop signals too
    // and removes its scratch folder.
    const StopOnSignals stopOnSignals;
    if (words->oneRun) {
      const SimRun run = PlayOneRun(levels, seed);
      // A stopped run prints no record, since its plays were cut short.
      if (g_stopSignal != 0) return 128 + g_stopSignal;
      out << RunLine(run).dump() << "\n";
      return run.error.empty() ? 0 : 1;
    }
    if (words->json && words->csv) throw UsageError{"--json and --csv both choose the form; give one"};
    const std::optional<SimShard> shard =
        words->shard.empty() ? std::nullopt : std::optional<SimShard>(ParseShard(words->shard));
    if (shard && (words->json || words->csv)) throw UsageError{"--shard writes JSON lines; leave out --json and --csv"};
    if (!shard && !words->outFile.empty()) throw UsageError{"--out goes with --shard"};
    const int count = static_cast<int>(ParseCount(words->runs, "--runs", 1000000));
    if (count < 1) throw UsageError{"--runs needs at least 1"};
    // hardware_concurrency may return 0 when the number is not known; one job is used then.
    const long long cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs =
        words->jobs.empty() ? static_cast<int>(cores) : static_cast<int>(ParseCount(words->jobs, "--jobs", 1024));
    if (jobs < 1) throw UsageError{"--jobs needs at least 1"};
    std::vector<size_t> indices;
    std::vector<uint32_t> seeds;
    // Run i plays with seed + i whether or not the runs are sliced, so all slices together play
    // the same games as one whole sim. With 5 runs, seed 1 and --shard 2/2, runs 1 and 3 are
    // played, with seeds 2 and 4.
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
      if (!shard || shard->Plays(i)) {
        indices.push_back(i);
        seeds.push_back(seed + static_cast<uint32_t>(i));
      }
    const std::vector<SimRun> runs = PlayRuns(levels, seeds, jobs, err);
    // Must come before the results are used: the runs not played are empty and would count as good
    // ones without plays.
    if (g_stopSignal != 0) return Stopped(err);
    if (shard) {
      std::vector<SimRunLine> lines;
      // runs[k] is the k-th run of this slice, while indices[k] is its number among all runs. The
      // line carries that number with the total, the levels and the first seed.
      for (size_t k = 0; k < runs.size(); ++k)
        lines.push_back({indices[k], static_cast<size_t>(count), levels, seed, runs[k]});
      WriteRunLines(lines, words->outFile, out);
    } else {
      PrintTable(SimTable(runs, levels), words->json, words->csv, out);
    }
    return StatusOf(runs, err);
  };
}

// Being a constant of the file, it is built at program start-up, which is how the command gets
// registered without a call.
const CommandRegistration kRegisterSim{
    "sim", Command{"plays many autopilot runs through the first levels and prints a balancing table", Define}};

}  // namespace
}  // namespace app
