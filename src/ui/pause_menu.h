#pragma once
// PauseMenu: the pause button, the pause panel and the way to the settings
// panel, and the Escape key over all of them: Escape pauses, a second Escape
// on the pause panel closes the game, and Escape on the settings panel goes
// back. Pausing holds the game's clock (time scale 0), so that everything
// that runs on game time (the level timer, the sharks, the money's credit)
// waits where it is; the game state is left alone, so that resuming starts
// nothing a second time. It sits on the canvas root, which no panel hides.

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/serialization/field_visitor.h"

namespace game {

class PauseMenu : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> pausePanel;     // shown while paused; hidden in the scene
  engine::Ref<engine::GameObject> settingsPanel;  // over the pause panel or the title; hidden in the scene

  // Holds the clock and shows the pause panel; nothing when already paused.
  void Pause();
  // Gives the clock back and hides the pause and settings panels.
  void Resume();
  void OpenSettings();
  // Back to what was under the settings panel.
  void CloseSettings();
  // Asks the game to close after this frame.
  void Quit();

  bool Paused() const { return _paused; }
  bool SettingsOpen() const;
  // The private state shown by live dumps.
  static void VisitState(engine::FieldVisitor& v, PauseMenu& c);

  const char* TypeName() const override { return "PauseMenu"; }
  void Update() override;
  // A scene change while paused (a restart from the panel) must not leave the
  // next level frozen.
  void OnDisable() override;

 private:
  void GiveTimeBack();

  bool _paused = false;
  float _timeScaleBefore = 1.0f;  // what Resume restores
};

}  // namespace game
