#include "app/app.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <new>
#include <ostream>

#include "persistence/helper.h"
#include "platform/files.h"
#include "platform/log.h"

namespace app {

Runner& DesktopRunner() {
  static Runner runner;
  return runner;
}

std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

long long ParseCount(const std::string& text, const std::string& what, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > max)
    throw UsageError{what + " needs a whole number from 0 to " + std::to_string(max) + ", not '" + text + "'"};
  return value;
}

std::string Printable(std::string_view text) { return engine::EscapeControls(text); }

std::optional<std::filesystem::path> ScratchBase(std::string& why) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (!ec) return base;
  // A $TMPDIR that names no folder should not stop a tool that only needs a
  // scratch corner; the usual folder serves then, as it does for most tools.
  why = ec.message();
  if (std::filesystem::is_directory("/tmp", ec)) return std::filesystem::path("/tmp");
  why = "no temporary folder (" + why + ")";
  return std::nullopt;
}

namespace {

constexpr long long kMaxFrames = 100000000;
// A key text is a phrase; a larger file was not meant as one.
constexpr size_t kMaxKeyFileBytes = 4096;
// A script of a whole level is a few thousand lines.
constexpr size_t kMaxScriptBytes = 16u << 20;

const char* const kDescription = "sharkgame " SHARKGAME_VERSION
                                 ": a shark eats its way through the sea.\n\n"
                                 "With no command the game is played: in a window when there is a display,\n"
                                 "otherwise headless with a fixed frame step and a printed report.\n";

// "save decode" for that sub-command; empty for the program itself.
std::string CommandPath(const CLI::App& at) {
  std::string path;
  for (const CLI::App* a = &at; a->get_parent() != nullptr; a = a->get_parent())
    path = path.empty() ? a->get_name() : a->get_name() + " " + path;
  return path;
}

std::string Alternatives(const CLI::App& at) {
  const std::vector<const CLI::App*> subs = at.get_subcommands([](const CLI::App*) { return true; });
  std::string text;
  for (size_t i = 0; i < subs.size(); ++i) {
    if (i > 0) text += i + 1 == subs.size() ? " or " : ", ";
    text += subs[i]->get_name();
  }
  return text;
}

std::string SeeHelp(const CLI::App& at) {
  const std::string path = CommandPath(at);
  return path.empty() ? "(see --help)" : "(see sharkgame " + path + " --help)";
}

// A word of the command line that nothing claimed names something that does
// not exist where it stands: `at` is the command it came after.
std::string Unknown(const CLI::App& at, const std::string& word) {
  if (!word.empty() && word[0] == '-') return "unknown option '" + word + "' " + SeeHelp(at);
  if (at.get_parent() != nullptr && !at.get_subcommands([](const CLI::App*) { return true; }).empty())
    return "unknown " + CommandPath(at) + " command '" + word + "' (" + Alternatives(at) + ")";
  return "unknown argument '" + word + "' " + SeeHelp(at);
}

// CLI11's word for an option that ran out of values is "NAME: 1 required N
// missing"; ours is the one the other option errors use.
std::string UsageText(const CLI::ParseError& e) {
  const std::string what = e.what();
  const size_t colon = what.find(": ");
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && colon != std::string::npos && what.ends_with(" missing"))
    return what.substr(0, colon) + " needs a value";
  return what;
}

// The key text of a key file: its content without the one line ending that
// editors add on their own.
std::string ReadKeyFile(const std::string& path) {
  std::string text;
  const engine::ReadResult read = engine::ReadRegularFile(path, kMaxKeyFileBytes, text);
  if (!read.ok()) throw UsageError{"--key-file " + path + ": " + read.reason};
  if (text.ends_with("\r\n"))
    text.resize(text.size() - 2);
  else if (text.ends_with('\n'))
    text.pop_back();
  if (text.empty()) throw UsageError{"--key-file " + path + " holds no key text"};
  return text;
}

// The script is checked whole before anything runs, so that a typo on its
// last line does not cost a long run.
std::vector<ScriptLine> ReadInputScript(const std::string& path) {
  if (path.empty()) throw UsageError{"--input needs a file"};
  std::string text;
  const engine::ReadResult read = engine::ReadRegularFile(path, kMaxScriptBytes, text);
  if (!read.ok()) throw UsageError{"--input " + path + ": " + read.reason};
  std::vector<ScriptLine> script;
  std::string error;
  if (!ParseInputScript(text, path, script, error)) throw UsageError{error};
  return script;
}

// The words of the command line that are checked or read once parsing is done,
// and the options whose presence counts.
struct RawWords {
  std::string keyFile, keyText, inputFile;
  std::vector<std::string> taps, dumps;
  CLI::Option* keyFileOption = nullptr;
  CLI::Option* keyTextOption = nullptr;
  CLI::Option* sceneOption = nullptr;
  CLI::Option* inputOption = nullptr;
  CLI::Option* recordOption = nullptr;
  CLI::Option* screenshotOption = nullptr;
};

void SetUpRoot(CLI::App& root) {
  // The global options are the same words before and after a command.
  root.fallthrough();
  // Unclaimed words get a message that says where they stood, below.
  root.allow_extras();
  root.require_subcommand(0, 1);
  // A value given twice: the later one counts, as on most command lines.
  root.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  root.get_formatter()->column_width(24);
  root.set_help_flag("-h,--help", "this text");
  root.set_version_flag("--version", std::string("sharkgame ") + SHARKGAME_VERSION, "the version");
}

// The run's length, seed, saved data and key text.
void DefineRunOptions(CLI::App& root, Options& o, RawWords& raw) {
  root.add_option_function<std::string>(
          "--frames",
          [&o](const std::string& v) { o.frames = static_cast<int>(ParseCount(v, "--frames", kMaxFrames)); },
          "frames to play; without it the autopilot plays to the level's end, any other headless run "
          "600 frames (ten seconds at 60 fps), and the window runs until it is closed")
      ->type_name("N");
  root.add_option_function<std::string>(
          "--seed",
          [&o](const std::string& v) { o.seed = static_cast<uint32_t>(ParseCount(v, "--seed", 4294967295LL)); },
          "random seed (the same arguments give the same run)")
      ->type_name("N");
  root.add_option_function<std::string>(
          "--data-dir",
          [&o](const std::string& v) {
            if (v.empty()) throw UsageError{"--data-dir needs a folder"};
            o.dataDir = v;
          },
          "folder of the saved data (default $XDG_DATA_HOME/sharkgame)")
      ->type_name("D");
  // The key text of the saved game, safe ways first: the file and the
  // environment variable are private, while --key-text can be read by every
  // local user in the process list.
  raw.keyFileOption =
      root.add_option("--key-file", raw.keyFile,
                      "key text of the saved game: the content of FILE, one line ending dropped. Private, as is "
                      "$SHARKGAME_SAVE_KEY_TEXT, which applies when neither option is given; else the build's own")
          ->type_name("FILE");
  raw.keyTextOption =
      root.add_option("--key-text", raw.keyText,
                      "the key text itself: NOT safe, other local users can read it in the process list")
          ->type_name("T");
}

// What the run plays and what it prints.
void DefinePlayOptions(CLI::App& root, Options& o, RawWords& raw) {
  root.add_flag("--headless", o.headless, "no window, even with a display");
  root.add_flag("--dev", o.dev, "the window shows the developer's inspector (objects, frame times) over the game");
  root.add_option("--tap-at", raw.taps, "tap the middle of the screen in frame N (may be repeated)")
      ->type_name("N")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);

  raw.sceneOption = root.add_option("--scene", o.scene, "start from this scene file instead of the build list's first")
                        ->type_name("FILE");
  raw.inputOption =
      root.add_option("--input", raw.inputFile,
                      "play the timed inputs of FILE, lines 'FRAME ACTION ARGS' (see README.md; headless)")
          ->type_name("FILE");
  root.add_option("--dump-at", raw.dumps,
                  "print the objects after frame N as one line of JSON (may be repeated; headless)")
      ->type_name("N")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  root.add_flag("--events", o.events, "print a line for each game event raised (headless)");
  root.add_flag("--autopilot", o.autopilot,
                "the game plays itself through the input alone (headless; the default of a run without a "
                "display, --scene, --input or --tap-at); with --seed the same run every time");
  raw.recordOption =
      root.add_option("--record", o.record,
                      "write what is played (in the window, or by a script or the autopilot) to FILE as an input "
                      "script, with the seed and the saved game it started from; --input FILE plays it again")
          ->type_name("FILE");
  root.add_flag("--watch", o.watch,
                "in the window: build the open level again when its scene, templates or assets change");
  raw.screenshotOption =
      root.add_option("--screenshot", o.screenshot,
                      "draw the --frames frames of the run (fixed step, scripted input as headless) and write the "
                      "last one to FILE as a PNG; needs a display (Xvfb serves)")
          ->type_name("FILE");
  root.add_flag("--mute", o.mute, "no sound this run; the saved sound settings stay as they are");
  root.add_flag("--sound", o.sound,
                "with --screenshot: play the run's sounds through the audio device, its frames at the pace of "
                "real time (headless runs are silent)");
}

void DefineCommands(CLI::App& root, CommandLine& line) {
  for (auto& [name, command] : Commands()) {
    CLI::App* sub = root.add_subcommand(name, command.description);
    sub->footer("The options of sharkgame --help are understood here too.");
    command.define(*sub, line);
  }
}

// Parses the words; a status when they asked for the help or the version.
std::optional<int> Parse(CLI::App& root, const std::vector<std::string>& args, std::ostream& out) {
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    root.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << root.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    throw UsageError{UsageText(e)};
  }
  return std::nullopt;
}

// The innermost command named; the root when none is.
CLI::App* ChosenCommand(CLI::App& root) {
  CLI::App* chosen = &root;
  while (!chosen->get_subcommands().empty()) chosen = chosen->get_subcommands().front();
  if (const std::vector<std::string> extras = root.remaining(); !extras.empty())
    throw UsageError{Unknown(*chosen, extras.front())};
  return chosen;
}

// Reads the words kept raw into the options and refuses the combinations
// that make no sense.
void FinishOptions(const RawWords& raw, Options& o) {
  for (const std::string& tap : raw.taps) o.tapAt.push_back(static_cast<int>(ParseCount(tap, "--tap-at", kMaxFrames)));
  for (const std::string& dump : raw.dumps)
    o.dumpAt.push_back(static_cast<int>(ParseCount(dump, "--dump-at", kMaxFrames)));
  if (raw.inputOption->count() > 0) o.script = ReadInputScript(raw.inputFile);
  if (raw.sceneOption->count() > 0 && o.scene.empty()) throw UsageError{"--scene needs a file"};
  if (o.autopilot && (!o.script.empty() || !o.tapAt.empty()))
    throw UsageError{"--autopilot is the only hand on the screen: leave out --input and --tap-at"};
  if (raw.screenshotOption->count() > 0 && o.screenshot.empty()) throw UsageError{"--screenshot needs a file"};
  if (o.sound && o.screenshot.empty())
    throw UsageError{"--sound plays a --screenshot run aloud; headless runs are silent"};
  if (raw.recordOption->count() > 0 && o.record.empty()) throw UsageError{"--record needs a file"};
  if (raw.keyFileOption->count() > 0 && raw.keyTextOption->count() > 0)
    throw UsageError{"--key-file and --key-text both give the key text; give one"};
  if (raw.keyFileOption->count() > 0) o.keyText = ReadKeyFile(raw.keyFile);
  if (raw.keyTextOption->count() > 0) {
    if (raw.keyText.empty()) throw UsageError{"--key-text needs a text"};
    o.keyText = raw.keyText;
  }
}

// A run of the game itself: a picture, the window, or headless.
int RunGame(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.screenshot.empty()) {
    if (!DesktopRunner()) throw UsageError{"--screenshot needs the desktop front end, which this build leaves out"};
    return DesktopRunner()(o, out, err).value_or(1);
  }
  // A play being recorded is played where the player is, in the window, with
  // a script's lines played there as well.
  const bool recordedInWindow = !o.record.empty() && o.dumpAt.empty();
  if (DesktopRunner() && (!o.scripted() || recordedInWindow) && !o.autopilot)
    if (std::optional<int> status = DesktopRunner()(o, out, err)) return *status;
  return RunHeadless(o, out, err);
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line;
  Options& o = line.options;
  RawWords raw;
  CLI::App root{kDescription, "sharkgame"};
  SetUpRoot(root);
  DefineRunOptions(root, o, raw);
  DefinePlayOptions(root, o, raw);
  DefineCommands(root, line);
  if (std::optional<int> status = Parse(root, args, out)) return *status;

  CLI::App* chosen = ChosenCommand(root);
  FinishOptions(raw, o);
  // Every run and tool of this process reads and writes saves with it.
  game::Helper::SetHash(o.keyText);

  if (chosen == &root) return RunGame(o, out, err);
  const auto action = line.actions.find(chosen);
  if (action == line.actions.end())
    throw UsageError{CommandPath(*chosen) + " needs one of " + Alternatives(*chosen) + " " + SeeHelp(*chosen)};
  return action->second(out, err);
}

// A tool whose output was lost (a full disk, a closed stdout) did not work,
// whatever it did besides: `save decode > rescue.xml` must not pass for a
// rescue then.
int Delivered(std::ostream& out, std::ostream& err, int status) {
  errno = 0;
  out.flush();
  if (out || status != 0) return status;
  const int error = errno;
  err << "sharkgame: the output could not be written" << (error != 0 ? std::string(": ") + std::strerror(error) : "")
      << "\n";
  return 1;
}

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Whatever goes wrong ends as one line and a status, never as an abort.
  try {
    return Delivered(out, err, Run(args, out, err));
  } catch (const UsageError& e) {
    err << "sharkgame: " << Printable(e.message) << "\n";
    return 2;
  } catch (const std::bad_alloc&) {
    err << "sharkgame: out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << "sharkgame: " << Printable(e.what()) << "\n";
    return 1;
  } catch (...) {
    err << "sharkgame: stopped by an unknown failure\n";
    return 1;
  }
}

}  // namespace app
