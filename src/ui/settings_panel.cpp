/*
 * Lets button presses change the stored settings and shows the result. A press handler reads the
 * present value from GameSettings, writes the new one back and calls Refresh, which reads
 * everything again, so the panel holds no copy of its own that could drift. Haptics and steering
 * are also pushed to the code that acts on them. The handlers are registered by name at the end so
 * that they can be bound to buttons.
 */
#include "ui/settings_panel.h"

#include <cmath>
#include <string>

#include "core/game_settings.h"
#include "core/player.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/serialization/registry.h"
#include "ui/vibration_manager.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::Text>& text, const engine::Ref<engine::Image>& bar, float volume) {
  // Rounds to the nearest percent: a product of 28.9999 reads 29%, where a plain cast would give
  // 28%.
  if (text) text->SetText(std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%");
  if (bar) bar->SetFillAmount(volume);
}
}  // namespace

// Settings may have changed while the panel was hidden, so the texts and bars are rewritten
// whenever it appears.
void SettingsPanel::OnEnable() { Refresh(); }

float SettingsPanel::Stepped(float volume, int direction) const {
  // From 0.7 with a step of 0.1 upwards this gives 80 hundredths, so 0.8; from 0.95 it gives 105,
  // which the clamp turns into 1. A step below half a hundredth is rounded away: 0.5 plus 0.004
  // comes back as 0.5.
  const float hundredths = std::round((volume + static_cast<float>(direction) * volumeStep) * 100.0f);
  return engine::math::Clamp01(hundredths / 100.0f);
}

void SettingsPanel::MasterVolumeUp() {
  GameSettings::SetMasterVolume(Stepped(GameSettings::MasterVolume(), 1));
  Refresh();
}
void SettingsPanel::MasterVolumeDown() {
  GameSettings::SetMasterVolume(Stepped(GameSettings::MasterVolume(), -1));
  Refresh();
}
void SettingsPanel::MusicVolumeUp() {
  GameSettings::SetMusicVolume(Stepped(GameSettings::MusicVolume(), 1));
  Refresh();
}
void SettingsPanel::MusicVolumeDown() {
  GameSettings::SetMusicVolume(Stepped(GameSettings::MusicVolume(), -1));
  Refresh();
}
void SettingsPanel::EffectsVolumeUp() {
  GameSettings::SetEffectsVolume(Stepped(GameSettings::EffectsVolume(), 1));
  Refresh();
}
void SettingsPanel::EffectsVolumeDown() {
  GameSettings::SetEffectsVolume(Stepped(GameSettings::EffectsVolume(), -1));
  Refresh();
}

void SettingsPanel::ToggleMute() {
  GameSettings::SetMuted(!GameSettings::Muted());
  Refresh();
}

// The new value goes to two places: the stored setting and the switch that VibrationManager uses
// now. Leaving out the second would change the label without telling the running vibration code.
void SettingsPanel::ToggleHaptics() {
  const bool on = !GameSettings::Haptics();
  GameSettings::SetHaptics(on);
  VibrationManager::SetHapticsActive(on);
  Refresh();
}

void SettingsPanel::ToggleSteering() {
  // Two-way switch: Hold becomes Swipe, and any other value becomes Hold.
  const SteeringMode mode = GameSettings::Steering() == SteeringMode::Hold ? SteeringMode::Swipe : SteeringMode::Hold;
  GameSettings::SetSteering(mode);
  ApplySteering(mode);
  Refresh();
}

// Hides the object directly. UIManager is not told, so its top panel and its stack stay as they
// were.
void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::Refresh() {
  Show(masterVolumeText, masterVolumeBar, GameSettings::MasterVolume());
  Show(musicVolumeText, musicVolumeBar, GameSettings::MusicVolume());
  Show(effectsVolumeText, effectsVolumeBar, GameSettings::EffectsVolume());
  if (muteText) muteText->SetText(GameSettings::Muted() ? "SOUND MUTED" : "SOUND ON");
  if (hapticsText) hapticsText->SetText(GameSettings::Haptics() ? "VIBRATION ON" : "VIBRATION OFF");
  if (steeringText)
    steeringText->SetText(GameSettings::Steering() == SteeringMode::Hold ? "STEER: HOLD" : "STEER: SWIPE");
}

// Looks through the components on the player's object for one that registered the wanted operation
// by name, and runs the first match. The two operation names are therefore a contract with the
// shark's registration: a rename there has to be made here too, and the compiler will not notice
// if it is not.
void SettingsPanel::ApplySteering(SteeringMode mode) {
  // Between levels there is no shark: the next one reads the setting as it starts.
  Player* player = Player::Instance.get();
  if (!player) return;
  const char* operation = mode == SteeringMode::Hold ? "EnableJoystickMovement" : "DisableJoystickMovement";
  for (engine::Component* c : player->gameObject().GetComponents<engine::Component>())
    if (const engine::ComponentInfo::Operation* op = engine::Registry::FindOperation(*c, operation)) {
      op->run(*c, {});
      return;
    }
  // Reached when no component offers the operation. The setting that ToggleSteering stored before
  // the call is kept.
  engine::Debug::LogWarning(
      std::string("SettingsPanel: the player's shark has no ") + operation + "; its steering stays as it is", player);
}

namespace {
// The strings in the operation table are looked up at run time, so renaming one breaks the
// bindings that use it. The volume handlers take no argument, which is why up and down are
// separate entries.
const engine::ComponentRegistration<SettingsPanel> kRegisterSettingsPanel(
    "SettingsPanel",
    [](engine::FieldVisitor& v, SettingsPanel& c) {
      engine::VisitBaseFields<Panel>(v, c);
      v.Field("volumeStep", c.volumeStep);
      v.Field("masterVolumeText", c.masterVolumeText);
      v.Field("masterVolumeBar", c.masterVolumeBar);
      v.Field("musicVolumeText", c.musicVolumeText);
      v.Field("musicVolumeBar", c.musicVolumeBar);
      v.Field("effectsVolumeText", c.effectsVolumeText);
      v.Field("effectsVolumeBar", c.effectsVolumeBar);
      v.Field("muteText", c.muteText);
      v.Field("hapticsText", c.hapticsText);
      v.Field("steeringText", c.steeringText);
    },
    {{"MasterVolumeUp", &SettingsPanel::MasterVolumeUp},
     {"MasterVolumeDown", &SettingsPanel::MasterVolumeDown},
     {"MusicVolumeUp", &SettingsPanel::MusicVolumeUp},
     {"MusicVolumeDown", &SettingsPanel::MusicVolumeDown},
     {"EffectsVolumeUp", &SettingsPanel::EffectsVolumeUp},
     {"EffectsVolumeDown", &SettingsPanel::EffectsVolumeDown},
     {"ToggleMute", &SettingsPanel::ToggleMute},
     {"ToggleHaptics", &SettingsPanel::ToggleHaptics},
     {"ToggleSteering", &SettingsPanel::ToggleSteering},
     {"Close", &SettingsPanel::Close},
     {"Refresh", &SettingsPanel::Refresh}});
}  // namespace

}  // namespace game
