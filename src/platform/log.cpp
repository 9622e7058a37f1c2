/*
 * Debug calls go through one write routine, which escapes the message and passes it to a shared
 * spdlog logger with two sinks: the coloured stderr console and a sink that copies the line to
 * each registered LogCapture. The context name travels beside the message through a file-level
 * pointer, set just around the log call. Captures register themselves on construction and leave on
 * destruction, so they see only lines written in between.
 */
#include "platform/log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

#include "platform/object.h"

namespace engine {

namespace {
// Built on first use, so a capture or log call during static initialisation finds a ready list.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

bool g_console = true;
const std::string* g_context = nullptr;  // context name of the line being written

// Hands every line to the open captures.
class CaptureSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                           : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                              : LogLevel::Info;
    // The payload is a view with a length and no promised terminator, so it is copied into a
    // string that outlives the call.
    DeliverToCaptures(
        {level, std::string(msg.payload.data(), msg.payload.size()), g_context ? *g_context : std::string()});
  }
  void flush_() override {}
};

std::shared_ptr<spdlog::sinks::stderr_color_sink_st>& ConsoleSink() {
  static auto sink = [] {
    auto s = std::make_shared<spdlog::sinks::stderr_color_sink_st>();
    s->set_pattern("%^[%l]%$ %v");
    return s;
  }();
  return sink;
}

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("sharkgame",
                                              spdlog::sinks_init_list{ConsoleSink(), std::make_shared<CaptureSink>()});
    l->set_level(spdlog::level::info);
    return l;
  }();
  return *logger;
}

void Write(LogLevel level, const std::string& message, const Object* context) {
  const spdlog::level::level_enum l = level == LogLevel::Info      ? spdlog::level::info
                                      : level == LogLevel::Warning ? spdlog::level::warn
                                                                   : spdlog::level::err;
  // Captures keep the context object's name beside the line.
  const std::string name = context ? context->name() : std::string();
  // Points at a local string, which works because the sinks run inside the log call; it must be
  // cleared before the name goes out of scope.
  g_context = &name;
  // Only the console sink is muted, so captures still receive lines while the console is off.
  ConsoleSink()->set_level(g_console ? spdlog::level::trace : spdlog::level::off);
  // The message is an argument and not the format string, so braces in it are printed as they
  // stand.
  Logger().log(l, "{}", EscapeControls(message));
  g_context = nullptr;
}
}  // namespace

std::string EscapeControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  auto escape = [&](unsigned char c) {
    shown += "\\x";
    // High nibble first: ESC, 0x1b, gives digits 1 and b, shown as \x1b.
    shown += kHex[c >> 4];
    shown += kHex[c & 15];
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // U+0080..U+009F arrive as C2 80..C2 9F; terminals obey them as controls too.
    if (c == 0xc2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80) {
      escape(c);
      // Consumes the second byte too: C2 85 becomes \xc2\x85, while C2 A9 fails the mask test (A9
      // & E0 is A0) and is kept.
      escape(static_cast<unsigned char>(text[++i]));
    } else if (c < 0x20 || c == 0x7f) {
      escape(c);
    } else {
      shown += text[i];
    }
  }
  return shown;
}

void DeliverToCaptures(const LogEntry& entry) {
  for (LogCapture* c : Captures()) c->_entries.push_back(entry);
}

void Debug::Log(const std::string& message, const Object* context) { Write(LogLevel::Info, message, context); }
void Debug::LogWarning(const std::string& message, const Object* context) {
  Write(LogLevel::Warning, message, context);
}
void Debug::LogError(const std::string& message, const Object* context) { Write(LogLevel::Error, message, context); }
void Debug::SetConsoleEnabled(bool enabled) { g_console = enabled; }
bool Debug::consoleEnabled() { return g_console; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& v = Captures();
  // Removal by value lets captures close in any order and leaves no dangling pointer for the next
  // delivery.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> out;
  out.reserve(_entries.size());
  for (const auto& e : _entries) out.push_back(e.message);
  return out;
}

// Counts lines, not occurrences. Stored messages are already escaped, so a newline must be
// searched for as \x0a.
int LogCapture::Count(const std::string& text) const {
  return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                        [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; }));
}

}  // namespace engine
