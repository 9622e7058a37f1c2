#pragma once
// VibrationManager: haptic feedback for scene bindings, and the switch that
// turns the phone's haptics on and off. The player's choice in the settings
// is applied when the manager wakes and whenever the player changes it.

#include "platform/component.h"
#include "platform/packages/haptics.h"

namespace game {

class VibrationManager : public engine::Behaviour {
 public:
  // Off when the program starts, until a manager wakes with the player's setting.
  static bool hapticsActive;

  // The package's preset of that type, with no plain vibration instead and no
  // controller rumble.
  static void Haptic(engine::HapticTypes hapticType);
  // One short haptic; intensity and sharpness 0..1.
  void TransientHaptic(float intensity, float sharpness);
  // Flips hapticsActive and switches the package's haptics to match.
  static void ToggleHaptics();
  // Sets hapticsActive and switches the package's haptics to match.
  static void SetHapticsActive(bool active);

  void Awake() override;

  const char* TypeName() const override { return "VibrationManager"; }
};

}  // namespace game
