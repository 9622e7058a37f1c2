#pragma once
// AudioDevice: what the mixer needs of a sound card, and nothing more. The
// mixer decides which voice plays what and how loud; a device only carries it
// out. The OpenAL device serves the desktop and the browser; without one (a
// headless run, a test, a machine with no sound card) the mixer runs silently.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {

struct Sound;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A handle to the sound's samples on the device; 0 when it cannot take them.
  virtual uint32_t Upload(const Sound& sound) = 0;
  // Starts `buffer` on voice `voice` (0 to the voice count less one) from its
  // beginning; a flat voice ignores the listener and the position.
  virtual void Start(int voice, uint32_t buffer, bool loop, bool spatial) = 0;
  virtual void Stop(int voice) = 0;
  // Gain (0..1, every volume setting applied; distance is the device's),
  // pitch factor and world position of a voice.
  virtual void Set(int voice, float gain, float pitch, const Vector3& position) = 0;
  virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) = 0;
};

// How far sounds carry: full volume up to the reference distance, then
// falling as reference / distance, and no further fall past the far distance
// (world units). The mixer and the device use the same curve.
struct Attenuation {
  float referenceDistance = 25.0f;
  float farDistance = 200.0f;
  // The factor at `distance` world units from the listener.
  float At(float distance) const;
};

// The OpenAL device with `voices` sources, or null with the reason in `error`
// (no device, no context, fewer sources than asked).
std::unique_ptr<AudioDevice> OpenOpenAlDevice(int voices, const Attenuation& attenuation, std::string& error);

}  // namespace engine
