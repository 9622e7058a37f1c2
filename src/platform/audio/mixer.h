#pragma once
// Mixer: the game's voices. A fixed number of voices play at once; a sound
// asked for when all are busy takes the voice of the oldest one that is no
// louder than itself where the listener stands (music is never taken), and
// when every voice is louder the new sound is not played. Music ducks while
// effects play. The mixer keeps its own clock, so that which voice ends when
// is the same with or without a device; a device only makes it heard.
//
// Once every sound has been played once, playing allocates nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"
#include "platform/math.h"

namespace engine {

enum class SoundBus { Effects = 0, Music = 1 };

struct PlayRequest {
  std::shared_ptr<const Sound> sound;
  float volume = 1.0f;   // 0..1 before the settings
  float pitch = 1.0f;    // speed factor; 2 plays an octave up in half the time
  bool spatial = false;  // at `position` in the world, else flat (UI)
  Vector3 position{0.0f};
  bool loop = false;
  SoundBus bus = SoundBus::Effects;
};

// The player's volume settings, each 0..1.
struct VolumeSettings {
  float master = 1.0f;
  float music = 1.0f;
  float effects = 1.0f;
  bool muted = false;
};

class Mixer {
 public:
  static constexpr int kDefaultVoices = 32;
  // Music's factor while effects play, and seconds to fall to it and to rise back.
  static constexpr float kDuckedMusic = 0.35f;
  static constexpr float kDuckSeconds = 0.08f;
  static constexpr float kUnduckSeconds = 0.6f;

  explicit Mixer(int voices = kDefaultVoices);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Plays through `device` from now on (null: silently). Loops playing move to
  // it; one-shots already playing end silently.
  void UseDevice(std::unique_ptr<AudioDevice> device);
  bool hasDevice() const { return _device != nullptr; }

  // Starts a sound; its handle (never 0), or 0 when it is not played (no
  // sound, or every voice is louder).
  uint64_t Play(const PlayRequest& request);
  // Ends a voice at once; a handle that has ended already is ignored.
  void Stop(uint64_t handle);
  // Whether the voice is still playing.
  bool IsPlaying(uint64_t handle) const;
  // Moves a spatial voice.
  void SetPosition(uint64_t handle, const Vector3& position);
  // Ends every voice.
  void StopAll();

  // Advances the clock by `seconds` of real time: voices that have ended
  // free their place, music ducks or rises, and the device hears the gains.
  void Update(float seconds);
  void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up);

  void SetVolumes(const VolumeSettings& volumes) { _volumes = volumes; }
  const VolumeSettings& volumes() const { return _volumes; }
  // While the window has no focus, or the game was started muted; apart from
  // the player's own mute, which is saved.
  void SetHeldSilent(bool silent) { _heldSilent = silent; }

  // Called for every sound that starts, with the gain it starts at (every
  // setting applied, distance too).
  std::function<void(const Sound& sound, float gain)> onStarted;

  int voiceCount() const { return static_cast<int>(_voices.size()); }
  int playingCount() const;
  // Sounds not played because every voice was louder.
  uint64_t droppedCount() const { return _dropped; }
  // The music's ducking factor now (1: not ducked).
  float duck() const { return _duck; }

 private:
  struct Voice {
    uint64_t handle = 0;  // 0: free
    std::shared_ptr<const Sound> sound;
    double endsAt = 0.0;  // mixer clock; a loop never ends
    float volume = 1.0f;
    float pitch = 1.0f;
    bool spatial = false;
    bool loop = false;
    SoundBus bus = SoundBus::Effects;
    Vector3 position{0.0f};
    // What the device was told last, so that an unchanged voice costs no call.
    float sentGain = -1.0f;
    Vector3 sentPosition{0.0f};
  };
  void Send(int index);

  // How loud a voice would be where the listener stands, before the settings.
  float Audible(float volume, bool spatial, const Vector3& position) const;
  float Gain(const Voice& v) const;
  int PickVoice(float audible, SoundBus bus) const;
  Voice* Find(uint64_t handle);
  const Voice* Find(uint64_t handle) const;
  uint32_t BufferOf(const std::shared_ptr<const Sound>& sound);
  void Free(int index);

  std::vector<Voice> _voices;
  std::unique_ptr<AudioDevice> _device;
  // Device buffers by sound; the sounds are kept so that an address is never
  // reused for another while its buffer lives.
  std::unordered_map<const Sound*, std::pair<std::shared_ptr<const Sound>, uint32_t>> _buffers;
  Attenuation _attenuation;
  Vector3 _listener{0.0f};
  VolumeSettings _volumes;
  bool _heldSilent = false;
  double _clock = 0.0;
  uint64_t _nextHandle = 1;
  uint64_t _dropped = 0;
  float _duck = 1.0f;
};

}  // namespace engine
