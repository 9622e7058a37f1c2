#include "platform/audio/audio_system.h"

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
    if (Camera* camera = Camera::main()) {
      const Transform& t = camera->transform();
      mixer.SetListener(t.position(), t.forward(), t.up());
    }
    mixer.Update(Engine::Get().time().unscaledDeltaTime);
  }
  void BeforeSceneUnload() override { mixer.StopAll(); }

  Mixer mixer;
};
const SystemRegistration<AudioSystem> kRegisterAudioSystem(960);

}  // namespace

Mixer& Audio() { return Engine::Get().System<AudioSystem>().mixer; }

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
