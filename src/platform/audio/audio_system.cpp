#include "platform/audio/audio_system.h"

#include "platform/audio/audio_settings.h"
#include "platform/store.h"

#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/transform.h"

namespace engine {
namespace {

class AudioSystem final : public EngineSystem {
 public:
  // After the cameras have followed their targets, so that the listener
  // stands where this frame is seen from; on real time, so that sounds end
  // on time in a paused game too.
  void AfterLateUpdate() override {
    FollowSettings();
    if (Camera* camera = Camera::main()) {
      const Transform& t = camera->transform();
      mixer.SetListener(t.position(), t.forward(), t.up());
    }
    mixer.Update(Engine::Get().time().unscaledDeltaTime);
  }
  void BeforeSceneUnload() override { mixer.StopAll(); }

  // The settings panel writes the store; what it holds is heard from the
  // next frame on. Read only when the values changed.
  void FollowSettings() {
    const KeyValueStore& store = Engine::Get().store();
    bool changed = false;
    for (size_t i = 0; i < 4; ++i) {
      auto it = store.values().find(Keys()[i]);
      const std::string& now = it == store.values().end() ? kNone : it->second;
      if (now != _seen[i]) {
        _seen[i] = now;
        changed = true;
      }
    }
    if (changed) mixer.SetVolumes(ReadVolumeSettings(store));
  }

  Mixer mixer;

 private:
  // As strings once, so that the frame's look-ups allocate nothing.
  static const std::string* Keys() {
    static const std::string keys[4] = {kMasterVolumeKey, kMusicVolumeKey, kEffectsVolumeKey, kMutedKey};
    return keys;
  }
  inline static const std::string kNone = "\x01unset";
  std::string _seen[4] = {kNone, kNone, kNone, kNone};
};
const SystemRegistration<AudioSystem> kRegisterAudioSystem(960);

}  // namespace

// Sounds that start before the first frame (music at a scene's load) hear the
// settings too.
Mixer& Audio() {
  AudioSystem& system = Engine::Get().System<AudioSystem>();
  system.FollowSettings();
  return system.mixer;
}

bool OpenAudioDevice() {
  std::string error;
  Mixer& mixer = Audio();
  std::unique_ptr<AudioDevice> device = OpenOpenAlDevice(mixer.voiceCount(), Attenuation{}, error);
  if (!device) {
    Debug::LogWarning("No sound: " + error + "; the game plays on silently");
    return false;
  }
  mixer.UseDevice(std::move(device));
  return true;
}

}  // namespace engine
