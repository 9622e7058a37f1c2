// The OpenAL device. Only core OpenAL 1.1 calls, so that the browser build's
// OpenAL over Web Audio runs the same code.

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound.h"

namespace engine {
namespace {

// One OpenAL source per voice, made once in Open and reused by every Start. A voice number indexes
// both _sources and _spatial, so the two keep the same length and a caller must stay within
// 0..voices-1.
class OpenAlDevice final : public AudioDevice {
 public:
  ~OpenAlDevice() override {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // holds. The context is released before it is destroyed, and the device closes last. The
    // checks let this run after an Open that stopped halfway.
    if (!_sources.empty()) {
      alSourceStopv(static_cast<ALsizei>(_sources.size()), _sources.data());
      alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
    }
    if (!_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
    alcMakeContextCurrent(nullptr);
    if (_context) alcDestroyContext(_context);
    if (_device) alcCloseDevice(_device);
  }

  bool Open(int voices, const Attenuation& a, std::string& error) {
    _device = alcOpenDevice(nullptr);
    if (!_device) {
      error = "no audio device";
      return false;
    }
    _context = alcCreateContext(_device, nullptr);
    if (!_context || !alcMakeContextCurrent(_context)) {
      error = "the audio device gives no context";
      return false;
    }
    // With a rolloff of 1 the gain is reference / distance: a reference of 2 heard from 8 away
    // gives 0.25. Past farDistance the gain stops falling but does not reach zero.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    _sources.assign(static_cast<size_t>(voices), 0);
    _spatial.assign(static_cast<size_t>(voices), false);
    // Clears any earlier error, so that the check below speaks for alGenSources alone.
    alGetError();
    alGenSources(voices, _sources.data());
    if (alGetError() != AL_NO_ERROR) {
      // No sources were made, so the zeros must not reach the destructor as names to delete.
      _sources.clear();
      error = "the audio device has fewer than " + std::to_string(voices) + " voices";
      return false;
    }
    for (ALuint s : _sources) {
      alSourcef(s, AL_REFERENCE_DISTANCE, a.referenceDistance);
      alSourcef(s, AL_MAX_DISTANCE, a.farDistance);
      alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    }
    return true;
  }

  // Returns the buffer's name, or 0 when OpenAL refuses it. Only a filled buffer enters _buffers,
  // which frees it with the device.
  uint32_t Upload(const Sound& sound) override {
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    _buffers.push_back(buffer);
    return buffer;
  }

  void Start(int voice, uint32_t buffer, bool loop, bool spatial) override {
    const ALuint s = _sources[static_cast<size_t>(voice)];
    // OpenAL rejects a new AL_BUFFER on a source that is playing or paused, so the voice is
    // stopped first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A flat voice sits on the listener, so that no distance or side applies.
    alSourcei(s, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    _spatial[static_cast<size_t>(voice)] = spatial;
    if (!spatial) alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcePlay(s);
  }

  void Stop(int voice) override { alSourceStop(_sources[static_cast<size_t>(voice)]); }

  void Set(int voice, float gain, float pitch, const Vector3& position) override {
    const ALuint s = _sources[static_cast<size_t>(voice)];
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, pitch);
    // A flat voice keeps the zero position from Start; a world position here would be taken as an
    // offset from the listener.
    if (_spatial[static_cast<size_t>(voice)]) alSource3f(s, AL_POSITION, position.x, position.y, -position.z);
  }

  void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) override {
    // OpenAL's z points at the viewer, the game's away from it.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    // OpenAL wants forward, then up, in one array. The game's forward (0, 0, 1) becomes (0, 0,
    // -1).
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
  }

 private:
  ALCdevice* _device = nullptr;
  ALCcontext* _context = nullptr;
  std::vector<ALuint> _sources;
  std::vector<ALuint> _buffers;
  std::vector<bool> _spatial;  // by voice, as last started
};

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice(int voices, const Attenuation& attenuation, std::string& error) {
  auto device = std::make_unique<OpenAlDevice>();
  // On failure the unique_ptr destroys the half-opened device, which releases whatever Open had
  // acquired.
  if (!device->Open(voices, attenuation, error)) return nullptr;
  return device;
}

}  // namespace engine
