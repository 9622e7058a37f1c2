#pragma once
// SettingsPanel: the player's sound, haptics and steering choices. Each
// change is kept at once (GameSettings) and applied where it acts now: the
// haptics switch, and the steering of the shark in the level being played.
// Sound reads its volumes from the settings by itself.

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/panel.h"

namespace game {

enum class SteeringMode;

class SettingsPanel : public Panel {
 public:
  float volumeStep = 0.1f;  // what one press of a volume button changes, 0..1

  // Each volume as a percentage text and a filled bar; any may be empty.
  engine::Ref<engine::Text> masterVolumeText;
  engine::Ref<engine::Image> masterVolumeBar;
  engine::Ref<engine::Text> musicVolumeText;
  engine::Ref<engine::Image> musicVolumeBar;
  engine::Ref<engine::Text> effectsVolumeText;
  engine::Ref<engine::Image> effectsVolumeBar;
  // The labels of the three switches, which say what each is now.
  engine::Ref<engine::Text> muteText;
  engine::Ref<engine::Text> hapticsText;
  engine::Ref<engine::Text> steeringText;

  SettingsPanel() { panelType = Type::Settings; }

  void MasterVolumeUp();
  void MasterVolumeDown();
  void MusicVolumeUp();
  void MusicVolumeDown();
  void EffectsVolumeUp();
  void EffectsVolumeDown();
  void ToggleMute();
  void ToggleHaptics();
  void ToggleSteering();
  // Hides the panel.
  void Close();
  // Writes every value into the panel's texts and bars.
  void Refresh();

  // Turns the player's shark to the given steering, through its registered
  // switch, so that the panel needs no tie to the shark's own code.
  static void ApplySteering(SteeringMode mode);

  const char* TypeName() const override { return "SettingsPanel"; }
  void OnEnable() override;

 private:
  // The volume one step up or down, on whole hundredths so that steps add up
  // to the numbers a player reads.
  float Stepped(float volume, int direction) const;
};

}  // namespace game
