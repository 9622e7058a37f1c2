/*
 * Turns raised game events into a name and a JSON payload and hands both to one write callback. A
 * listener object for each event class subscribes in its constructor and unsubscribes in its
 * destructor, so the log hears events for as long as it holds those objects. A raise with values
 * goes through the typed handler, which pairs field names with values rendered by type; a raise
 * without values sends an empty object.
 */
#include "app/game_event_log.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/game_events.h"

namespace app {

namespace {

// The shortest decimal form (0.1 as 0.1, 2 as 2), the same on every run.
std::string FloatText(float value) {
  // JSON has no literal for NaN or the infinities, so they go out as strings; to_chars would write
  // them bare.
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  if (value == 0.0f) return "0";  // no "-0"
  char buf[32];
  // Without a precision this gives the shortest text that reads back as the same float, whatever
  // the locale, and 32 bytes hold the longest of them.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

using namespace game;

// The overload is picked by argument type and must stand above EventEar, which would not find a
// later one for a built-in type.
std::string Json(int v) { return std::to_string(v); }
std::string Json(bool v) { return v ? "true" : "false"; }
std::string Json(float v) { return FloatText(v); }
std::string Json(GameState v) { return nlohmann::json(ToString(v)).dump(); }
std::string Json(UpgradeType v) {
  switch (v) {
    case UpgradeType::None: return "\"None\"";
    case UpgradeType::SharkSize: return "\"SharkSize\"";
    case UpgradeType::SharkSpeed: return "\"SharkSpeed\"";
  }
  // A value outside the named ones goes out as a bare number, not a string.
  return std::to_string(static_cast<int32_t>(v));
}
std::string Json(const engine::Vector3& v) { return "[" + Json(v.x) + "," + Json(v.y) + "," + Json(v.z) + "]"; }

// One event class: its parameterless channel, and its typed one when it has
// values, whose names are `fields`.
template <class E, class... Args>
class EventEar final : public GameEventLog::Ear {
 public:
  EventEar(const char* name, std::array<const char*, sizeof...(Args)> fields, const GameEventLog::Write& write)
      : _name(name), _fields(fields), _write(write) {
    E& event = EventManager::Get<E>();
    event.template AddListener<&EventEar::Plain>(this);
    if constexpr (sizeof...(Args) > 0) event.AddListener(Handler<Args...>::template Of<&EventEar::Typed>(this));
  }
  ~EventEar() override {
    E& event = EventManager::Get<E>();
    event.template RemoveListener<&EventEar::Plain>(this);
    if constexpr (sizeof...(Args) > 0) event.RemoveListener(Handler<Args...>::template Of<&EventEar::Typed>(this));
  }
  // The channels were given this object's address, so a copy would unsubscribe handlers it never
  // added.
  EventEar(const EventEar&) = delete;
  EventEar& operator=(const EventEar&) = delete;

  void Plain() { _write(_name, "{}"); }
  // The comma fold runs left to right, so i pairs each name with its value: amount 5 and position
  // (1, 2, 3) become {"amount":5,"position":[1,2,3]}.
  void Typed(Args... args) {
    std::string payload = "{";
    size_t i = 0;
    ((payload += (i == 0 ? "\"" : ",\"") + std::string(_fields[i]) + "\":" + Json(args), ++i), ...);
    _write(_name, payload + "}");
  }

 private:
  const char* _name;
  std::array<const char*, sizeof...(Args)> _fields;
  const GameEventLog::Write& _write;
};

// An event with values needs one name for each: a missing one would be a null pointer when the
// payload is built.
template <class E, class... Args>
std::unique_ptr<GameEventLog::Ear> Hear(const char* name, const GameEventLog::Write& write,
                                        std::array<const char*, sizeof...(Args)> fields = {}) {
  return std::make_unique<EventEar<E, Args...>>(name, fields, write);
}

}  // namespace

GameEventLog::GameEventLog(Write write) : _write(std::move(write)) {
  // The ears keep a reference to the member, not to the parameter, which is gone after
  // construction.
  const Write& w = _write;
  _ears.push_back(Hear<StartGame>("StartGame", w));
  _ears.push_back(Hear<PauseGame>("PauseGame", w));
  _ears.push_back(Hear<StartUserInput>("StartUserInput", w));
  _ears.push_back(Hear<StopUserInput>("StopUserInput", w));
  _ears.push_back(Hear<StartForwardMovement>("StartForwardMovement", w));
  _ears.push_back(Hear<StopForwardMovement>("StopForwardMovement", w));
  _ears.push_back(Hear<EndingStarted>("EndingStarted", w));
  _ears.push_back(Hear<LevelCompleted>("LevelCompleted", w));
  _ears.push_back(Hear<LevelFailed>("LevelFailed", w));
  _ears.push_back(Hear<GameStateChanged, GameState>("GameStateChanged", w, {"state"}));
  _ears.push_back(Hear<UpdateMoneyAmountText, int>("UpdateMoneyAmountText", w, {"amount"}));
  _ears.push_back(Hear<UpgradeDone, UpgradeType>("UpgradeDone", w, {"upgrade"}));
  _ears.push_back(Hear<DoSizeUpgrade>("DoSizeUpgrade", w));
  _ears.push_back(Hear<CreateFlyingCurrency, int, engine::Vector3>("CreateFlyingCurrency", w, {"amount", "position"}));
  _ears.push_back(Hear<ChangeCameraSettings, float>("ChangeCameraSettings", w, {"size"}));
  _ears.push_back(Hear<IncreaseMovementSpeed, float>("IncreaseMovementSpeed", w, {"speed"}));
  _ears.push_back(Hear<CameraShake>("CameraShake", w));
  _ears.push_back(Hear<SlowTheGameDown, float>("SlowTheGameDown", w, {"value"}));
  _ears.push_back(Hear<TestEventWithoutParameter>("TestEventWithoutParameter", w));
  _ears.push_back(Hear<TestEventWithParameter, bool>("TestEventWithParameter", w, {"value"}));
}

// The ears leave in reverse, each taking its own handlers off.
GameEventLog::~GameEventLog() {
  while (!_ears.empty()) _ears.pop_back();
}

}  // namespace app
