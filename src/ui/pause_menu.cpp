/*
 * Stops the game by setting the time scale to zero and restores the earlier scale on leaving the
 * pause. Pause saves the scale; Resume and OnDisable both return it through GiveTimeBack, with
 * _paused marking whether there is one to return. Escape and the methods registered by name drive
 * the same functions.
 */
#include "ui/pause_menu.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/serialization/registry.h"
#include "platform/time.h"

namespace game {

bool PauseMenu::SettingsOpen() const { return settingsPanel && settingsPanel->activeSelf(); }

void PauseMenu::Pause() {
  // A second call would save the zero already set, and Resume would then leave time stopped.
  if (_paused) return;
  _paused = true;
  // Must be read before the next line: a game running at 0.5 goes back to 0.5, not to 1.
  _timeScaleBefore = engine::Time::timeScale();
  engine::Time::SetTimeScale(0.0f);
  if (pausePanel) pausePanel->SetActive(true);
  engine::Debug::Log("PauseMenu: paused", this);
}

void PauseMenu::Resume() {
  if (settingsPanel) settingsPanel->SetActive(false);
  if (pausePanel) pausePanel->SetActive(false);
  // The panels are closed either way, but time is touched only if this menu stopped it.
  if (!_paused) return;
  GiveTimeBack();
  engine::Debug::Log("PauseMenu: resumed", this);
}

void PauseMenu::OpenSettings() {
  if (!settingsPanel) {
    engine::Debug::LogWarning("PauseMenu: no settings panel to open", this);
    return;
  }
  settingsPanel->SetActive(true);
}

void PauseMenu::CloseSettings() {
  if (settingsPanel) settingsPanel->SetActive(false);
}

void PauseMenu::Quit() {
  engine::Debug::Log("PauseMenu: the player closes the game", this);
  engine::Engine::Get().RequestQuit();
}

void PauseMenu::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  // The order matters: Escape closes open settings first, quits if already paused, and otherwise
  // pauses.
  if (SettingsOpen())
    CloseSettings();
  else if (_paused)
    Quit();
  else
    Pause();
}

void PauseMenu::OnDisable() {
  // Without this, disabling the menu during a pause would leave time stopped.
  if (_paused) GiveTimeBack();
}

void PauseMenu::GiveTimeBack() {
  _paused = false;
  engine::Time::SetTimeScale(_timeScaleBefore);
}

// A static member, so that it can reach the private fields; it is registered apart from the scene
// fields.
void PauseMenu::VisitState(engine::FieldVisitor& v, PauseMenu& c) {
  v.Field("_paused", c._paused);
  v.Field("_timeScaleBefore", c._timeScaleBefore);
}

namespace {
const engine::ComponentRegistration<PauseMenu> kRegisterPauseMenu(
    "PauseMenu",
    [](engine::FieldVisitor& v, PauseMenu& c) {
      v.Field("pausePanel", c.pausePanel);
      v.Field("settingsPanel", c.settingsPanel);
    },
    {{"Pause", &PauseMenu::Pause},
     {"Resume", &PauseMenu::Resume},
     {"OpenSettings", &PauseMenu::OpenSettings},
     {"CloseSettings", &PauseMenu::CloseSettings},
     {"Quit", &PauseMenu::Quit}},
    &PauseMenu::VisitState);
}  // namespace

}  // namespace game
