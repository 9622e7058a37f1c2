#pragma once
// The sharkgame command line: global options, subcommands and the play run.

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Options that every subcommand understands.
struct Options {
  std::optional<int> frames;    // --frames N: frames of a headless run
  std::optional<uint32_t> seed; // --seed N
  std::string dataDir;          // --data-dir D
  std::optional<std::string> keyText;  // --key-text T: the save's key text (never printed)
  std::vector<int> tapAt;       // --tap-at N (repeatable): a headless tap in frame N
  bool headless = false;        // --headless: no window even with a display
  bool help = false;
  bool version = false;
  std::vector<std::string> rest;  // the subcommand and its own arguments
};

// A bad command line: one line of text for stderr, exit status 2.
struct UsageError {
  std::string message;
};

// Parses the global options; everything from the first word that is not one
// of them on goes to `rest`. Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);

// A subcommand: gets the parsed global options and its own arguments (after
// its name) and returns the exit status.
struct Command {
  std::string usage;    // one line for --help
  std::function<int(const Options&, const std::vector<std::string>&, std::ostream& out, std::ostream& err)> run;
};
std::map<std::string, Command>& Commands();
// Registers a subcommand at static-initialisation time.
struct CommandRegistration {
  CommandRegistration(const std::string& name, Command command) { Commands()[name] = std::move(command); }
};

// The whole program; main() only forwards to it.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The windowed play run, when the desktop front end is linked in: returns
// nothing when it does not apply (no display, or --headless).
using Runner = std::function<std::optional<int>(const Options&, std::ostream&, std::ostream&)>;
Runner& DesktopRunner();

// The play run without a window: fixed frame step, autopilot, a printed report.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

// Parses a whole non-negative decimal number; throws UsageError naming `what`.
long long ParseCount(const std::string& text, const std::string& what, long long max);

}  // namespace app
