#include "app/app.h"

#include <charconv>
#include <ostream>

#include "persistence/helper.h"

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

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const std::string& name) -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      o.frames = static_cast<int>(ParseCount(value(a), a, 100000000));
    } else if (a == "--seed") {
      o.seed = static_cast<uint32_t>(ParseCount(value(a), a, 4294967295LL));
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--tap-at") {
      o.tapAt.push_back(static_cast<int>(ParseCount(value(a), a, 100000000)));
    } else if (a == "--data-dir") {
      o.dataDir = value(a);
      if (o.dataDir.empty()) throw UsageError{"--data-dir needs a folder"};
    } else if (a == "--key-text") {
      o.keyText = value(a);
      if (o.keyText->empty()) throw UsageError{"--key-text needs a text"};
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option '" + a + "' (see --help)"};
    } else {
      o.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
  }
  return o;
}

namespace {
void PrintHelp(std::ostream& out) {
  out << "sharkgame " << SHARKGAME_VERSION << ": a shark eats its way through the sea.\n\n"
      << "Usage: sharkgame [options] [command [arguments]]\n\n"
      << "With no command the game is played: in a window when there is a display,\n"
      << "otherwise headless with a fixed frame step and a printed report.\n\n"
      << "Options:\n"
      << "  --frames N      frames to run headless (default 600: ten seconds at 60 fps)\n"
      << "  --seed N        random seed (the same arguments give the same run)\n"
      << "  --data-dir D    folder of the saved data (default $XDG_DATA_HOME/sharkgame)\n"
      << "  --key-text T    key text of the saved game (default $SHARKGAME_SAVE_KEY_TEXT,\n"
      << "                  else the build's own)\n"
      << "  --headless      no window, even with a display\n"
      << "  --tap-at N      tap the middle of the screen in frame N (may be repeated)\n"
      << "  --help          this text\n"
      << "  --version       the version\n";
  if (!Commands().empty()) {
    out << "\nCommands:\n";
    for (const auto& [name, command] : Commands()) out << "  " << command.usage << "\n";
  }
}
}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    Options o = ParseOptions(args);
    // Every run and tool of this process reads and writes saves with it.
    game::Helper::SetHash(o.keyText);
    if (o.help) {
      PrintHelp(out);
      return 0;
    }
    if (o.version) {
      out << "sharkgame " << SHARKGAME_VERSION << "\n";
      return 0;
    }
    if (o.rest.empty()) {
      if (DesktopRunner())
        if (std::optional<int> status = DesktopRunner()(o, out, err)) return *status;
      return RunHeadless(o, out, err);
    }
    auto it = Commands().find(o.rest.front());
    if (it == Commands().end()) throw UsageError{"unknown argument '" + o.rest.front() + "' (see --help)"};
    const std::vector<std::string> commandArgs(o.rest.begin() + 1, o.rest.end());
    return it->second.run(o, commandArgs, out, err);
  } catch (const UsageError& e) {
    err << "sharkgame: " << e.message << "\n";
    return 2;
  }
}

}  // namespace app
