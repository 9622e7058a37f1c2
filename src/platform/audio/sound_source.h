#pragma once
// SoundSource: a sound a designer puts on an object. It plays when a binding
// runs its Play (a button's click, a game event's sound list), when its object
// is enabled (or enabled again), or each time a particle system it watches is played (the splash
// of a dive, the spray of a bite); spatial sounds stand at the object's place
// and fall off with the distance from the camera, flat ones (UI) do not.
//
//   {"type": "SoundSource", "fields": {"sound": "sounds/splash.wav", "spatial": true,
//                                      "playWithParticles": {"ref": "Shark/Splash", "component": "ParticleSystem"}}}

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/sound.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/rendering/particle_system.h"

namespace engine {

class SoundSource final : public Behaviour {
 public:
  // What plays it on its own, besides its Play operation.
  enum class PlayOn : int32_t {
    Never = 0,
    Enable = 1,    // each time the object becomes active, the scene's start included
    Reenable = 2,  // each time it comes back after being switched off, not at the start
  };

  std::string sound;     // file under assets/, "sounds/bite_small.wav"
  float volume = 1.0f;   // 0..1, before the player's settings
  float pitch = 1.0f;    // speed factor, 0.1..4
  bool spatial = false;  // at this object's place in the world, else flat
  bool loop = false;     // plays until stopped or disabled
  bool music = false;    // on the music volume, and ducks under effects
  PlayOn playOn = PlayOn::Never;
  Ref<ParticleSystem> playWithParticles;  // plays each time that system is played

  // Starts the sound (again, from its beginning, when it plays already).
  void Play();
  // Ends the sound this source started last.
  void Stop();
  bool IsPlaying() const;

  // The loaded sound; null when `sound` is empty or refused.
  const std::shared_ptr<const Sound>& loaded() const { return _loaded; }
  // Loads `path` for `sound`; the reason it is refused, empty when it is not.
  std::string SetSound(const std::string& path);

  const char* TypeName() const override { return "SoundSource"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  std::shared_ptr<const Sound> _loaded;
  uint64_t _voice = 0;
  uint32_t _seenPlays = 0;
  bool _enabledBefore = false;
};

}  // namespace engine
