#pragma once
// Haptics: short vibrations on the phone. The game talks to the static facade;
// the engine holds one backend (the headless one records what was asked for,
// so tests and the autopilot report can see it).

#include <memory>
#include <string>
#include <vector>

namespace engine {

// The preset feedback types of the haptics package.
enum class HapticTypes {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

// What a request may fall back on where the device lacks the effect.
struct HapticFallbacks {
  bool regularVibrate = false;  // a plain vibration where presets are missing
  bool rumble = false;          // a gamepad's rumble where the phone has none
};

// What one platform's haptics package does with a request.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void PlayPreset(HapticTypes type, HapticFallbacks fallbacks) = 0;
  // Intensity and sharpness 0..1; only the rumble fallback applies.
  virtual void PlayTransient(float intensity, float sharpness, HapticFallbacks fallbacks) = 0;
  virtual void SetHapticsActive(bool active) = 0;
};

// Keeps every request that reached the phone while haptics were on.
class HeadlessHaptics final : public HapticsBackend {
 public:
  struct Played {
    bool transient = false;
    HapticTypes type = HapticTypes::None;
    float intensity = 0.0f;
    float sharpness = 0.0f;
  };
  void PlayPreset(HapticTypes type, HapticFallbacks fallbacks) override;
  void PlayTransient(float intensity, float sharpness, HapticFallbacks fallbacks) override;
  void SetHapticsActive(bool active) override { _active = active; }

  bool active() const { return _active; }
  const std::vector<Played>& played() const { return _played; }

 private:
  // Off until switched on, like the package on a fresh install.
  bool _active = false;
  std::vector<Played> _played;
};

class Haptics {
 public:
  // Plays a preset; ignored while haptics are off.
  static void PlayPreset(HapticTypes type, HapticFallbacks fallbacks = {});
  // Plays one short pulse, intensity and sharpness 0..1 (clamped); ignored while off.
  static void PlayTransient(float intensity, float sharpness, HapticFallbacks fallbacks = {});
  // Switches the package's haptics on or off.
  static void SetHapticsActive(bool active);
  // The engine's backend (headless unless a front end installed another).
  static HapticsBackend& backend();
  static void SetBackend(std::unique_ptr<HapticsBackend> backend);
};

}  // namespace engine
