#pragma once
// The engine's log, on spdlog: messages, warnings and errors, each with an
// optional context object. Sinks: the console (stderr) and, for tests, a
// capture that keeps every line.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
struct LogEntry;
// Engine internal: hands a line to every open capture.
void DeliverToCaptures(const LogEntry& entry);

// `text` fit for a terminal: control characters (ESC, newlines, DEL, the C1
// range) written as \xHH, so that a name found in a path or a file cannot move
// the cursor, recolour the terminal or forge a second line. Every log line
// goes through it.
std::string EscapeControls(std::string_view text);

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
  std::string context;  // name of the context object, empty when none
};

class Debug {
 public:
  static void Log(const std::string& message, const Object* context = nullptr);
  static void LogWarning(const std::string& message, const Object* context = nullptr);
  static void LogError(const std::string& message, const Object* context = nullptr);
  // Turns console output on or off (tests and tools keep stdout/stderr quiet).
  static void SetConsoleEnabled(bool enabled);
  static bool consoleEnabled();
};

// Collects every log line while it exists; several captures may be open.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return _entries; }
  // Messages only, in order.
  std::vector<std::string> messages() const;
  // Count of lines whose message contains `text`.
  int Count(const std::string& text) const;
  bool Contains(const std::string& text) const { return Count(text) > 0; }
  void Clear() { _entries.clear(); }

 private:
  friend void DeliverToCaptures(const LogEntry&);
  std::vector<LogEntry> _entries;
};

}  // namespace engine
