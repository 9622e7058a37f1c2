#pragma once
// Hears every game event while it exists, for the run's --events lines. A new
// event class in core/game_events.h gets its line in game_event_log.cpp, with
// names for what it carries.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class GameEventLog {
 public:
  // The event's class name and its payload as a JSON object ("{}" when it was
  // raised without values, as the parameterless channel is).
  using Write = std::function<void(std::string_view event, const std::string& payload)>;

  explicit GameEventLog(Write write);
  ~GameEventLog();
  GameEventLog(const GameEventLog&) = delete;
  GameEventLog& operator=(const GameEventLog&) = delete;

  struct Ear {
    virtual ~Ear() = default;
  };

 private:
  Write _write;
  std::vector<std::unique_ptr<Ear>> _ears;
};

}  // namespace app
