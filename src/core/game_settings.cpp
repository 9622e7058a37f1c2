/*
 * Converts the player's settings to short texts in the engine's preference store and back. Reads
 * fetch the text through Stored and fall back to a default when it is empty or malformed, warning
 * only about malformed text. Setters turn their value into text and end in Write, which drops it
 * silently when no engine exists.
 */
#include "core/game_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

namespace game {

namespace {
// Settings read without a running engine (a tool, a test of a lone object)
// are the defaults.
bool HasStore() { return engine::Engine::Exists(); }

std::string Stored(const char* key) { return HasStore() ? engine::Prefs::GetString(key) : std::string(); }
}  // namespace

std::string GameSettings::VolumeText(float volume) {
  if (!(volume > 0.0f)) return "0";  // NaN too: silence is the safe reading of nonsense
  if (volume >= 1.0f) return "1";
  char buf[32];
  // to_chars adds no terminating zero, so the string is built from the range up to end; 0.25f
  // gives "0.25".
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, volume);
  return ec == std::errc() ? std::string(buf, end) : std::string("1");
}

bool GameSettings::ParseVolume(const std::string& text, float& volume) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "0.5x" parses as 0.5 and only ptr !=
  // end rejects it. NaN would pass both range comparisons, hence isfinite. The caller's volume
  // stays untouched on failure.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0f || value > 1.0f)
    return false;
  volume = value;
  return true;
}

float GameSettings::ReadVolume(const char* key) {
  const std::string text = Stored(key);
  if (text.empty()) return 1.0f;
  float volume = 1.0f;
  if (!ParseVolume(text, volume)) {
    engine::Debug::LogWarning(std::string("GameSettings: ") + key + " holds '" + text +
                              "', not a volume from 0 to 1; 1 applies");
    return 1.0f;
  }
  return volume;
}

bool GameSettings::ReadSwitch(const char* key, bool fallback) {
  const std::string text = Stored(key);
  if (text == "1") return true;
  if (text == "0") return false;
  if (!text.empty())
    engine::Debug::LogWarning(std::string("GameSettings: ") + key + " holds '" + text + "', neither 0 nor 1; " +
                              (fallback ? "1" : "0") + " applies");
  return fallback;
}

SteeringMode GameSettings::Steering() {
  const std::string text = Stored(kSteering);
  if (text == "swipe") return SteeringMode::Swipe;
  // The match is exact: "Swipe" with a capital warns and steers by hold.
  if (!text.empty() && text != "hold")
    engine::Debug::LogWarning(std::string("GameSettings: ") + kSteering + " holds '" + text +
                              "', neither hold nor swipe; hold applies");
  return SteeringMode::Hold;
}

void GameSettings::SetSteering(SteeringMode mode) { Write(kSteering, ToString(mode)); }

void GameSettings::WriteVolume(const char* key, float volume) { Write(key, VolumeText(volume)); }

void GameSettings::WriteSwitch(const char* key, bool on) { Write(key, on ? "1" : "0"); }

void GameSettings::Write(const char* key, const std::string& value) {
  if (!HasStore()) return;
  // The value is handed to the store even when it is not writable; only the save is skipped.
  engine::Prefs::SetString(key, value);
  // A store that writes nothing has said why once already.
  if (engine::Engine::Get().store().writable()) engine::Prefs::Save();
}

}  // namespace game
