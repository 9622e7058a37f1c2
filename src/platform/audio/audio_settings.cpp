/*
 * Turns the volume settings into text in the key-value store and back, falling back to full volume
 * where the text can't be read.
 */
#include "platform/audio/audio_settings.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/store.h"

namespace engine {
namespace {

float Volume(const KeyValueStore& store, const char* key) {
  const std::string text = store.Get(key, "1");
  float value = 1.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a finite number: "0.5x", an empty text and "nan" all give 1.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 1.0f;
  // A finite number out of range goes to the nearer end: "1.7" reads as 1, "-0.5" as 0.
  return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

std::string Text(float value) {
  char buf[32];
  // Writes the shortest text that reads back as the same float; no terminator is added, hence the
  // explicit end.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

}  // namespace

VolumeSettings ReadVolumeSettings(const KeyValueStore& store) {
  VolumeSettings s;
  s.master = Volume(store, kMasterVolumeKey);
  s.music = Volume(store, kMusicVolumeKey);
  s.effects = Volume(store, kEffectsVolumeKey);
  s.muted = store.Get(kMutedKey, "0") == "1";
  return s;
}

void WriteVolumeSettings(KeyValueStore& store, const VolumeSettings& settings) {
  store.Set(kMasterVolumeKey, Text(settings.master));
  store.Set(kMusicVolumeKey, Text(settings.music));
  store.Set(kEffectsVolumeKey, Text(settings.effects));
  store.Set(kMutedKey, settings.muted ? "1" : "0");
}

}  // namespace engine
