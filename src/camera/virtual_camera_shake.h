#pragma once
// VirtualCameraShake: shakes the active virtual camera for a moment on
// request, harder the longer the game has been played.
//
// A camera that cannot shake (an index outside _virtualCameras, a camera that
// has gone, one without a noise stage) leaves everything still and is logged
// once. The end of a shake stills the camera active at that moment and also
// the one that started shaking, should the active index have changed meanwhile.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class VirtualCamera;
struct NoiseStage;
}  // namespace engine

namespace game {

class VirtualCameraShake : public engine::Behaviour {
 public:
  static engine::Ref<VirtualCameraShake> Instance;  // the first one created

  std::vector<engine::Ref<engine::VirtualCamera>> _virtualCameras;  // the cameras that can shake
  float shakeTimer = 0.0f;                                          // seconds of shake left
  float intensity = 1.0f;                                           // noise amplitude gain of a shake
  float time = 0.2f;                                                // seconds one shake lasts
  float intensityIncreaseMultiplier = 0.05f;                        // growth of intensity per second of play
  int32_t currentActiveCameraIndex = 0;                             // which of _virtualCameras shakes
  bool canIncreaseIntensity = false;                                // whether intensity grows

  void ShakeCamera();
  void ChangeActiveCameraIndex(int32_t newIndex) { currentActiveCameraIndex = newIndex; }
  void StartIncreasingIntensity() { canIncreaseIntensity = true; }
  void StopIncreasingIntensity() { canIncreaseIntensity = false; }

  const char* TypeName() const override { return "VirtualCameraShake"; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The noise stage of the active camera, or null (logged once) when it has none.
  engine::NoiseStage* ActiveNoise();
  void ReportOnce(uint32_t kind, const std::string& message);

  engine::Ref<engine::VirtualCamera> _shakingCamera;
  bool _duplicate = false;
  uint32_t _reported = 0;
};

}  // namespace game
