/*
 * Keeps one program-wide haptics switch and passes haptic requests on to the package.
 * ToggleHaptics and Awake both go through SetHapticsActive, so the flag and the package's own
 * switch change together. The two play calls do not read the flag; they hand each request straight
 * to the package.
 */
#include "ui/vibration_manager.h"

#include "core/game_settings.h"
#include "platform/serialization/registry.h"

namespace game {

bool VibrationManager::hapticsActive = false;

void VibrationManager::Haptic(engine::HapticTypes hapticType) {
  engine::Haptics::PlayPreset(hapticType, {.regularVibrate = false, .rumble = false});
}

void VibrationManager::TransientHaptic(float intensity, float sharpness) {
  engine::Haptics::PlayTransient(intensity, sharpness, {.rumble = false});
}

void VibrationManager::ToggleHaptics() { SetHapticsActive(!hapticsActive); }

void VibrationManager::SetHapticsActive(bool active) {
  hapticsActive = active;
  engine::Haptics::SetHapticsActive(hapticsActive);
}

// Each manager that wakes applies the setting afresh, over whatever the shared flag held before.
void VibrationManager::Awake() { SetHapticsActive(GameSettings::Haptics()); }

namespace {
// Its operation is class-wide: whichever manager a button binds flips the one switch.
const engine::ComponentRegistration<VibrationManager> kRegisterVibrationManager("VibrationManager", nullptr,
                                                                                {{"ToggleHaptics",
                                                                                  &VibrationManager::ToggleHaptics}});
}  // namespace

}  // namespace game
