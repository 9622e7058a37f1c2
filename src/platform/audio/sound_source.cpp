/*
 * Connects a scene object to the mixer. SetSound loads the file when the field is set, and Play
 * sends the loaded sound with the current settings to the mixer, keeping the returned voice for
 * later calls. Play is reached from a binding, from OnEnable or from LateUpdate, which watches a
 * particle system's play count. A voice of 0 means that nothing is held.
 */
#include "platform/audio/sound_source.h"

#include "platform/audio/audio_system.h"
#include "platform/game_object.h"
#include "platform/serialization/registry.h"
#include "platform/transform.h"

namespace engine {

std::string SoundSource::SetSound(const std::string& path) {
  sound = path;
  // Dropped before loading, so a refused path leaves the source silent instead of on its former
  // sound. `sound` keeps the refused path, and a voice already playing is not stopped here.
  _loaded.reset();
  if (path.empty()) return {};
  std::string error;
  _loaded = LoadSound(path, error, this);
  return error;
}

// Volume, pitch and the rest are handed over only here, so changing a field affects the next Play.
// Overlapping one-shots all sound, but _voice remembers just the newest, the one Stop ends.
void SoundSource::Play() {
  if (!_loaded) return;
  PlayRequest request;
  request.sound = _loaded;
  request.volume = volume;
  request.pitch = pitch;
  request.spatial = spatial;
  request.position = transform().position();
  request.loop = loop;
  request.bus = music ? SoundBus::Music : SoundBus::Effects;
  Mixer& mixer = Audio();
  // A looping sound played again restarts rather than doubling.
  if (loop) mixer.Stop(_voice);
  _voice = mixer.Play(request);
}

void SoundSource::Stop() {
  Audio().Stop(_voice);
  _voice = 0;
}

bool SoundSource::IsPlaying() const { return _voice && Audio().IsPlaying(_voice); }

void SoundSource::Awake() {
  // Takes the current count as the baseline, so that plays before this point do not set off the
  // sound.
  if (ParticleSystem* ps = playWithParticles.get()) _seenPlays = ps->playCount();
}

void SoundSource::OnEnable() {
  // The flag is still false on the first enable, so Reenable stays quiet then and plays from the
  // second on. Setting it before this test would make Reenable act like Enable.
  if (playOn == PlayOn::Enable || (playOn == PlayOn::Reenable && _enabledBefore)) Play();
  _enabledBefore = true;
}

// A one-shot rings out when its object goes (a skeleton back in its pool);
// a loop belongs to its object.
void SoundSource::OnDisable() {
  if (loop) Stop();
}

void SoundSource::LateUpdate() {
  if (ParticleSystem* ps = playWithParticles.get()) {
    const uint32_t plays = ps->playCount();
    // Compares counts, not events: a count that went from 3 to 5 since the last look starts one
    // sound, not two.
    if (plays != _seenPlays) {
      _seenPlays = plays;
      Play();
    }
  }
  // Only a loop follows its object; a one-shot stays where it was when Play ran.
  if (spatial && loop && _voice) Audio().SetPosition(_voice, transform().position());
}

namespace {
// These numbers must match the values of the PlayOn enum.
const EnumRegistration<SoundSource::PlayOn> kRegisterPlayOn("SoundSource.PlayOn",
                                                            {{"Never", 0}, {"Enable", 1}, {"Reenable", 2}});
const ComponentRegistration<SoundSource> kRegisterSoundSource("SoundSource",
                                                              [](FieldVisitor& v, SoundSource& s) {
                                                                // `sound` goes through SetSound instead of being
                                                                // written directly, so that setting the field also
                                                                // loads the file and a refusal is reported against
                                                                // it.
                                                                v.Property<std::string>(
                                                                    "sound", [&] { return s.sound; },
                                                                    [&](const std::string& path) {
                                                                      const std::string why = s.SetSound(path);
                                                                      if (!why.empty())
                                                                        v.Unusable("sound", "sound " + path +
                                                                                                " is refused: " + why);
                                                                    });
                                                                v.Field("volume", s.volume, Range{0, 1});
                                                                v.Field("pitch", s.pitch, Range{0.1, 4});
                                                                v.Field("spatial", s.spatial);
                                                                v.Field("loop", s.loop);
                                                                v.Field("music", s.music);
                                                                v.Field("playOn", s.playOn);
                                                                v.Field("playWithParticles", s.playWithParticles);
                                                              },
                                                              {{"Play", &SoundSource::Play},
                                                               {"Stop", &SoundSource::Stop}});
}  // namespace

}  // namespace engine
