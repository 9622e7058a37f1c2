#pragma once
// VibrationManager: haptic feedback for scene bindings, and the switch that
// turns the phone's haptics on and off for the rest of the run.

#include "platform/component.h"
#include "platform/packages/haptics.h"

namespace game {

class VibrationManager : public engine::Behaviour {
 public:
  // Off when the program starts; not saved.
  static bool hapticsActive;

  // The package's preset of that type, with no plain vibration instead and no
  // controller rumble.
  static void Haptic(engine::HapticTypes hapticType);
  // One short haptic; intensity and sharpness 0..1.
  void TransientHaptic(float intensity, float sharpness);
  // Flips hapticsActive and switches the package's haptics to match.
  static void ToggleHaptics();

  const char* TypeName() const override { return "VibrationManager"; }
};

}  // namespace game
