#pragma once
// The player's sound settings as the store keeps them, beside the save:
// volumes as decimal text 0..1 (default 1) and the mute as "0" or "1" (default
// "0"). The settings panel writes them; the mixer follows whatever they hold.

#include "platform/audio/mixer.h"

namespace engine {

class KeyValueStore;

inline constexpr const char kMasterVolumeKey[] = "settings.masterVolume";
inline constexpr const char kMusicVolumeKey[] = "settings.musicVolume";
inline constexpr const char kEffectsVolumeKey[] = "settings.effectsVolume";
inline constexpr const char kMutedKey[] = "settings.muted";

// The settings in `store`; a value missing or not a number 0..1 reads as its default.
VolumeSettings ReadVolumeSettings(const KeyValueStore& store);
// Sets the four keys (the store is flushed by its owner).
void WriteVolumeSettings(KeyValueStore& store, const VolumeSettings& settings);

}  // namespace engine
