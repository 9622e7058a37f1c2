#pragma once
// The sharkgame command line: global options, subcommands and the play run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.h"

namespace CLI {
class App;
}

namespace app {

// Options that every subcommand understands, before or after its name.
struct Options {
  std::optional<int> frames;     // --frames N: frames of a headless run
  std::optional<uint32_t> seed;  // --seed N
  std::string dataDir;           // --data-dir D
  // The save's key text from --key-file or --key-text (never printed); empty
  // when neither is given, so that the environment or the build's own applies.
  std::optional<std::string> keyText;
  std::vector<int> tapAt;          // --tap-at N (repeatable): a headless tap in frame N
  bool headless = false;           // --headless: no window even with a display
  bool dev = false;                // --dev: the window draws the inspector
  std::string scene;               // --scene FILE: the scene to start from instead of the build list's first
  std::vector<ScriptLine> script;  // --input FILE, read and checked
  std::vector<int> dumpAt;         // --dump-at N (repeatable): print the hierarchy after frame N
  bool events = false;             // --events: print each game event as it is raised
  bool autopilot = false;          // --autopilot: the game plays itself, input only
  std::string screenshot;          // --screenshot FILE: draw the run and keep its last frame as a PNG
  bool mute = false;               // --mute: no sound this run (the saved settings stay as they are)
  bool sound = false;              // --sound: a --screenshot run plays its sounds, at the pace of real time
  std::string record;              // --record FILE: write what was played as an input script
  bool watch = false;              // --watch: build the open level again when its files change (window)

  // A run that a script drives or whose lines are read by a program; it is
  // played headless, as only that run is the same on every machine. A scene
  // file alone opens in the window, so that a designer can play it.
  bool scripted() const { return !script.empty() || !dumpAt.empty() || events; }
};

// A bad command line: one line of text for stderr, exit status 2.
struct UsageError {
  std::string message;
};

// What a command, once its words are parsed, runs; returns the exit status.
using Action = std::function<int(std::ostream& out, std::ostream& err)>;

// The command line as it is parsed: the global options and what each command
// and sub-command runs when it is the one chosen.
struct CommandLine {
  Options options;
  std::map<const CLI::App*, Action> actions;
};

// A subcommand: declares its own options, words and sub-commands on `command`
// and leaves what it runs in `line.actions`. Its actions read `line.options`
// only when they run, after the whole command line is parsed.
struct Command {
  std::string description;  // one line for --help
  std::function<void(CLI::App& command, CommandLine& line)> define;
};
std::map<std::string, Command>& Commands();
// Registers a subcommand at static-initialisation time.
struct CommandRegistration {
  CommandRegistration(const std::string& name, Command command) { Commands()[name] = std::move(command); }
};

// The whole program; main() only forwards to it. No exception leaves it.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The windowed play run, when the desktop front end is linked in: returns
// nothing when it does not apply (no display, or --headless).
using Runner = std::function<std::optional<int>(const Options&, std::ostream&, std::ostream&)>;
Runner& DesktopRunner();

// Called after each frame of a headless run; `last` for its final frame.
using FrameHook = std::function<void(bool last)>;

struct PilotRun;
// The play run without a window: fixed frame step, autopilot, a printed report.
// A run with the autopilot (--autopilot, or a play run that nothing else
// drives) ends with the first level's end unless --frames says otherwise;
// `pilot` sets how it ends and takes back what it did. A picture-taking run
// draws each frame through `afterFrame`.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err, PilotRun* pilot = nullptr,
                const FrameHook& afterFrame = {});
// Whether the run is played by the autopilot.
bool PlaysItself(const Options& options);

// Makes the next load of the scene `file` stands for (its own build index, or
// the first scene's) build from `file`, and returns that index. A refused file
// prints the loader's one message to `err` and returns -1.
int UseSceneFile(const std::string& file, std::ostream& err);

// Parses a whole non-negative decimal number; throws UsageError naming `what`.
long long ParseCount(const std::string& text, const std::string& what, long long max);

// `text` fit for a terminal: control characters (ESC, newlines, DEL, the C1
// range) written as \xHH, so that a name given on the command line or found in
// a file cannot move the cursor, recolour the terminal or forge a second line.
std::string Printable(std::string_view text);

// The folder for a tool's scratch data: the system's temporary folder, or
// /tmp when $TMPDIR names none. Empty, with the reason in `why`, when there is
// no usable one.
std::optional<std::filesystem::path> ScratchBase(std::string& why);

}  // namespace app
