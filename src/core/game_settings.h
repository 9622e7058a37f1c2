#pragma once
// GameSettings: the player's choices of the settings panel (sound, haptics,
// steering), kept in the store beside the saved game so that they hold from
// one start of the game to the next. Every value is read from the store when
// asked, so a part of the game that only reads (the sound, the shark's
// steering) needs no object of its own, and a value a player or an editor
// spoilt reads as its default.

#include <string>

namespace game {

// How a finger steers the shark.
enum class SteeringMode {
  Hold,   // the finger held to one side keeps the shark turning (the on-screen joystick)
  Swipe,  // the shark turns only while the finger moves
};

class GameSettings {
 public:
  // The store's keys; other parts of the game read them by these names.
  static constexpr const char* kMasterVolume = "settings.masterVolume";    // decimal text 0..1, default 1
  static constexpr const char* kMusicVolume = "settings.musicVolume";      // decimal text 0..1, default 1
  static constexpr const char* kEffectsVolume = "settings.effectsVolume";  // decimal text 0..1, default 1
  static constexpr const char* kMuted = "settings.muted";                  // "0" or "1", default "0"
  static constexpr const char* kHaptics = "settings.haptics";              // "0" or "1", default "1"
  static constexpr const char* kSteering = "settings.steering";            // "hold" or "swipe", default "hold"

  // Volumes, 0..1.
  static float MasterVolume() { return ReadVolume(kMasterVolume); }
  static float MusicVolume() { return ReadVolume(kMusicVolume); }
  static float EffectsVolume() { return ReadVolume(kEffectsVolume); }
  static bool Muted() { return ReadSwitch(kMuted, false); }
  static bool Haptics() { return ReadSwitch(kHaptics, true); }
  static SteeringMode Steering();

  // Each setter clamps what it is given into the key's range and writes the
  // store at once, so that a game closed right after the change keeps it.
  static void SetMasterVolume(float volume) { WriteVolume(kMasterVolume, volume); }
  static void SetMusicVolume(float volume) { WriteVolume(kMusicVolume, volume); }
  static void SetEffectsVolume(float volume) { WriteVolume(kEffectsVolume, volume); }
  static void SetMuted(bool muted) { WriteSwitch(kMuted, muted); }
  static void SetHaptics(bool on) { WriteSwitch(kHaptics, on); }
  static void SetSteering(SteeringMode mode);

  // A volume's text as the store keeps it: the shortest decimal that reads back
  // as the same float, "1" and "0" at the ends.
  static std::string VolumeText(float volume);
  // A volume's text read back: a number in 0..1, or false for anything else
  // (a word, "nan", "2", trailing bytes).
  static bool ParseVolume(const std::string& text, float& volume);
  static const char* ToString(SteeringMode mode) { return mode == SteeringMode::Swipe ? "swipe" : "hold"; }

 private:
  static float ReadVolume(const char* key);
  static bool ReadSwitch(const char* key, bool fallback);
  static void WriteVolume(const char* key, float volume);
  static void WriteSwitch(const char* key, bool on);
  static void Write(const char* key, const std::string& value);
};

}  // namespace game
