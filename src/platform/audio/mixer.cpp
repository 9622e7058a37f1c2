/*
 * Shares a fixed set of voices among the sounds asked for and keeps time for them on its own
 * clock. Play picks a voice, fills it and starts it on the device if there is one; Update later
 * frees it when its time is up, moves the ducking factor and passes changed gains and positions
 * on. A voice's index is also its number on the device, and a nonzero handle marks it as in use.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Attenuation::At(float distance) const {
  // With the default distances, 10 units gives 25/25 = 1, 50 gives 25/50 = 0.5, and 500 is held at
  // 200, giving 0.125.
  const float d = std::clamp(distance, referenceDistance, farDistance);
  return referenceDistance / d;
}

Mixer::Mixer(int voices) : _voices(static_cast<size_t>(std::max(1, voices))) { _buffers.reserve(64); }

Mixer::~Mixer() {
  StopAll();
  // Members are destroyed in reverse order of declaration, so without this the sounds held in
  // _buffers would go before the device.
  _device.reset();
}

void Mixer::UseDevice(std::unique_ptr<AudioDevice> device) {
  for (size_t i = 0; i < _voices.size(); ++i)
    if (_device && _voices[i].handle) _device->Stop(static_cast<int>(i));
  // Buffer handles belong to the device that made them, so they must not outlive the switch.
  _buffers.clear();
  _device = std::move(device);
  if (!_device) return;
  // Loops (the music) go on through the new device; a one-shot is nearly
  // over by the time a device comes.
  for (size_t i = 0; i < _voices.size(); ++i) {
    Voice& v = _voices[i];
    // Gain is never negative, so -1 can't match and the next Send is sure to reach the device.
    v.sentGain = -1.0f;
    if (!v.handle || !v.loop) continue;
    if (const uint32_t buffer = BufferOf(v.sound)) {
      Send(static_cast<int>(i));
      _device->Start(static_cast<int>(i), buffer, true, v.spatial);
    }
  }
}

float Mixer::Audible(float volume, bool spatial, const Vector3& position) const {
  return spatial ? volume * _attenuation.At(glm::length(position - _listener)) : volume;
}

float Mixer::Gain(const Voice& v) const {
  // Silence only zeroes the gain; voices keep their places and the clock runs on, so sound resumes
  // where it would have been.
  if (_volumes.muted || _heldSilent) return 0.0f;
  const float bus = v.bus == SoundBus::Music ? _volumes.music * _duck : _volumes.effects;
  return std::clamp(v.volume * bus * _volumes.master, 0.0f, 1.0f);
}

// Returns a free voice if there is one, else the oldest that may be taken, or -1. Handles only
// grow, so the smallest is the oldest; a voice exactly as loud as the new sound can be taken.
int Mixer::PickVoice(float audible, SoundBus bus) const {
  int pick = -1;
  for (size_t i = 0; i < _voices.size(); ++i) {
    const Voice& v = _voices[i];
    if (!v.handle) return static_cast<int>(i);
    // A new effect never cuts the music; new music may take an effect's voice.
    if (v.bus == SoundBus::Music && bus == SoundBus::Effects) continue;
    if (Audible(v.volume, v.spatial, v.position) > audible) continue;
    if (pick < 0 || v.handle < _voices[static_cast<size_t>(pick)].handle) pick = static_cast<int>(i);
  }
  return pick;
}

// Needs a device. A failed upload is remembered as 0 too, so that sound isn't tried again until
// the device changes.
uint32_t Mixer::BufferOf(const std::shared_ptr<const Sound>& sound) {
  if (auto it = _buffers.find(sound.get()); it != _buffers.end()) return it->second.second;
  const uint32_t buffer = _device->Upload(*sound);
  _buffers.emplace(sound.get(), std::make_pair(sound, buffer));
  return buffer;
}

uint64_t Mixer::Play(const PlayRequest& request) {
  if (!request.sound || request.sound->samples.empty()) return 0;
  // Only a one-channel sound is placed in the world; others play flat at full distance gain.
  const bool spatial = request.spatial && request.sound->channels == 1;
  const float volume = std::clamp(request.volume, 0.0f, 1.0f);
  // The lower limit also keeps the division for endsAt away from zero: 3 seconds at pitch 2 end
  // after 1.5.
  const float pitch = std::clamp(request.pitch, 0.1f, 4.0f);
  const float audible = Audible(volume, spatial, request.position);
  const int index = PickVoice(audible, request.bus);
  if (index < 0) {
    ++_dropped;
    return 0;
  }
  // Stops the sound being replaced and ends its handle before the voice is filled again.
  Free(index);
  Voice& v = _voices[static_cast<size_t>(index)];
  v.handle = _nextHandle++;
  v.sound = request.sound;
  v.endsAt = _clock + static_cast<double>(request.sound->Duration()) / pitch;
  v.volume = volume;
  v.pitch = pitch;
  v.spatial = spatial;
  v.loop = request.loop;
  v.bus = request.bus;
  v.position = request.position;
  if (_device) {
    if (const uint32_t buffer = BufferOf(v.sound)) {
      // The voice may still hold the previous sound's sent values, and Send doesn't compare pitch,
      // so a full Set is forced before the start.
      v.sentGain = -1.0f;
      Send(index);
      _device->Start(index, buffer, v.loop, v.spatial);
    }
  }
  if (onStarted) {
    // Gain leaves distance to the device, so it is multiplied in here for the listener of this
    // callback.
    const float distance = spatial ? _attenuation.At(glm::length(v.position - _listener)) : 1.0f;
    onStarted(*v.sound, Gain(v) * distance);
  }
  return v.handle;
}

void Mixer::Free(int index) {
  Voice& v = _voices[static_cast<size_t>(index)];
  if (!v.handle) return;
  if (_device) _device->Stop(index);
  v.handle = 0;
  v.sound.reset();
}

Mixer::Voice* Mixer::Find(uint64_t handle) {
  if (!handle) return nullptr;
  for (Voice& v : _voices)
    if (v.handle == handle) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(uint64_t handle) const { return const_cast<Mixer*>(this)->Find(handle); }

void Mixer::Stop(uint64_t handle) {
  if (Voice* v = Find(handle)) Free(static_cast<int>(v - _voices.data()));
}

bool Mixer::IsPlaying(uint64_t handle) const { return Find(handle) != nullptr; }

void Mixer::SetPosition(uint64_t handle, const Vector3& position) {
  if (Voice* v = Find(handle)) v->position = position;
}

void Mixer::StopAll() {
  for (size_t i = 0; i < _voices.size(); ++i) Free(static_cast<int>(i));
}

void Mixer::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
  _listener = position;
  if (_device) _device->SetListener(position, forward, up);
}

int Mixer::playingCount() const {
  return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.handle != 0; }));
}

void Mixer::Update(float seconds) {
  // A negative, infinite or NaN step counts as 0, so the clock never runs backwards.
  const float dt = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
  _clock += dt;
  bool effectsPlaying = false;
  for (size_t i = 0; i < _voices.size(); ++i) {
    Voice& v = _voices[i];
    if (!v.handle) continue;
    if (!v.loop && _clock >= v.endsAt) {
      Free(static_cast<int>(i));
      continue;
    }
    effectsPlaying = effectsPlaying || v.bus == SoundBus::Effects;
  }
  // Down quickly under an effect, back up slowly once the effects are over.
  const float target = effectsPlaying ? kDuckedMusic : 1.0f;
  const float span = 1.0f - kDuckedMusic;
  // A step of 0.016 s lowers the factor by 0.016 * 0.65 / 0.08 = 0.13, but raises it by only about
  // 0.017.
  const float step = dt * span / (target < _duck ? kDuckSeconds : kUnduckSeconds);
  _duck = target < _duck ? std::max(target, _duck - step) : std::min(target, _duck + step);
  // Voices have ended and ducking has moved by now, so timing is the same without a device.
  if (!_device) return;
  for (size_t i = 0; i < _voices.size(); ++i)
    if (_voices[i].handle) Send(static_cast<int>(i));
}

void Mixer::Send(int index) {
  Voice& v = _voices[static_cast<size_t>(index)];
  const float gain = Gain(v);
  // Both gain and position must be unchanged to skip the call; a gain change from settings or
  // ducking alone is enough to send.
  if (gain == v.sentGain && v.position == v.sentPosition) return;
  v.sentGain = gain;
  v.sentPosition = v.position;
  _device->Set(index, gain, v.pitch, v.position);
}

}  // namespace engine
