#pragma once
// The engine's audio: one mixer per engine, heard from the main camera. The
// app gives it a device (the desktop and the browser) or none (headless runs,
// tests), and the player's volume settings.

#include "platform/audio/mixer.h"

namespace engine {

// The running engine's mixer.
Mixer& Audio();

// Opens the OpenAL device for the running engine's mixer. Without one it logs
// one warning and the game goes on silently; returns whether it opened.
bool OpenAudioDevice();

}  // namespace engine
