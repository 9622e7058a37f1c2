// The title's start rule, the pause menu's clock and keys, and the settings
// panel's steps, each on a small canvas of its own.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/game_settings.h"
#include "core/game_state.h"
#include "core/player.h"
#include "engine_fixture.h"
#include "gameplay/finishing_place_text.h"
#include "gameplay/shark_movement_controller.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/serialization/scene_file.h"
#include "platform/store.h"
#include "platform/time.h"
#include "ui/pause_menu.h"
#include "ui/settings_panel.h"
#include "ui/tap_to_start_panel.h"

namespace {

using engine::GameObject;

// A title with a PLAY button (whose label catches presses too), another
// button, a locked button and a panel opened over it; the pause menu on the
// canvas root.
constexpr const char* kTitleScene = R"({ "objects": [
  { "name": "GameManager", "components": [ { "type": "GameManager" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "RectTransform" },
      { "type": "PauseMenu", "fields": { "pausePanel": { "ref": "Canvas/Pause" }, "settingsPanel": { "ref": "Canvas/Settings" } } } ],
    "children": [
      { "name": "Title", "components": [
          { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1] } },
          { "type": "TapToStartPanel", "fields": { "startButton": { "ref": "Canvas/Title/Play" } } } ],
        "children": [
          { "name": "Play", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 200], "anchoredPosition": [0, -400] } },
              { "type": "Image" }, { "type": "Button" } ],
            "children": [ { "name": "Label", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1] } }, { "type": "Text", "fields": { "text": "PLAY" } } ] } ] },
          { "name": "Other", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 100], "anchoredPosition": [0, -700] } },
              { "type": "Image" }, { "type": "Button" } ] },
          { "name": "Locked", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 100], "anchoredPosition": [0, 600] } },
              { "type": "Image" }, { "type": "Button", "fields": { "interactable": false } } ] } ] },
      { "name": "Over", "components": [
          { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200], "anchoredPosition": [150, 1700] } },
          { "type": "Image" }, { "type": "Panel" } ] },
      { "name": "Pause", "active": false, "components": [ { "type": "RectTransform" } ] },
      { "name": "Settings", "active": false, "components": [ { "type": "RectTransform" } ] } ] } ] })";

class FlowMenusTest : public testing_support::EngineTest {
 protected:
  // The ASSERT needs a void function and leaves only this helper when it fails, so the calling
  // test still runs on.
  void Load() {
    const auto loaded = engine::LoadSceneText(kTitleScene, "title.json");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    Step();  // the manager's first frame: the title waits
  }
  // Mouse and touch report the same press, so the result does not depend on which of the two the
  // UI reads. Press and release each get a frame of their own; with both set before one Step, the
  // press would be overwritten before any frame saw it.
  void Press(float x, float y) {
    engine().input().SetMousePosition({x, y});
    engine().input().SetMouseButton(0, true);
    engine().input().SetTouches({engine::Touch{0, {x, y}, {0, 0}, engine::TouchPhase::Began}});
    Step();
    engine().input().SetMouseButton(0, false);
    engine().input().SetTouches({engine::Touch{0, {x, y}, {0, 0}, engine::TouchPhase::Ended}});
    Step();
  }
  // The key is released for a whole frame, so that two calls in a row count as two presses and not
  // as one held key.
  void PressKey(engine::KeyCode key) {
    engine().input().SetKey(key, true);
    Step();
    engine().input().SetKey(key, false);
    Step();
  }
  // The object at a path from the canvas, active or not.
  GameObject* Find(const std::string& path) {
    GameObject* canvas = GameObject::Find("Canvas");
    if (path == "Canvas" || !canvas) return canvas;
    // Cuts off the seven characters of "Canvas/", so "Canvas/Title/Play" is looked up as
    // "Title/Play" below the canvas. Any path other than "Canvas" must carry that prefix: substr
    // throws on one shorter than seven characters. An unknown path gives null.
    engine::Transform* t = canvas->transform().Find(path.substr(std::string("Canvas/").size()));
    return t ? &t->gameObject() : nullptr;
  }
  // Dereferences without a check, so Load must have run and the canvas must still exist.
  game::PauseMenu& Menu() { return *Find("Canvas")->GetComponent<game::PauseMenu>(); }
};

// The points follow from the scene's anchors, with y rising from the bottom edge. Play sits 400
// below the middle of the screen, 960 - 400 = 560; the other button is at 960 - 700 = 260 and the
// locked one at 960 + 600 = 1560. Moving an object in the scene text means moving its point here.
struct PressCase {
  const char* name;
  float x, y;  // screen pixels of a 1080 x 1920 screen
  bool starts;
};
// GoogleTest finds this function by its name and argument type and prints the case's name with it;
// otherwise a failure would show the struct as raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class TitlePressTest : public FlowMenusTest, public testing::WithParamInterface<PressCase> {};

// The title must be hidden exactly when the round has started, so both checks use the same flag. A
// locked button does not take the press, which therefore starts the round like open sea; the label
// belongs to the start button and starts it too.
TEST_P(TitlePressTest, OnlyAPressThatNothingElseTakesStartsTheRound) {
  Load();
  Press(GetParam().x, GetParam().y);
  ASSERT_TRUE(game::GameManager::Instance);
  EXPECT_EQ(game::GameManager::Instance->State() == game::GameState::Play, GetParam().starts);
  EXPECT_EQ(Find("Canvas/Title")->activeSelf(), !GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(Presses, TitlePressTest,
                         testing::Values(PressCase{"open sea", 540, 960, true},
                                         PressCase{"the start button's label", 540, 560, true},
                                         PressCase{"another button", 540, 260, false},
                                         PressCase{"a locked button", 540, 1560, true},
                                         PressCase{"a panel over the title", 150, 1700, false}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and each must be unique. "the start button's label" becomes
                           // "the_start_button_s_label"; a case name with other punctuation needs
                           // its character added to the test below.
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == ' ' || c == '\'') c = '_';
                           return name;
                         });

// Three presses walk through three states: running to paused, settings back to the pause panel,
// pause panel to quit. The last two arrive while the time scale is 0, so key handling must not
// depend on game time passing.
TEST_F(FlowMenusTest, EscapeStepsBackBeforeItCloses) {
  Load();
  PressKey(engine::KeyCode::Escape);
  EXPECT_TRUE(Menu().Paused());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(Find("Canvas/Pause")->activeSelf());

  Menu().OpenSettings();
  PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(Find("Canvas/Settings")->activeSelf()) << "Escape on the settings goes back to the pause panel";
  EXPECT_FALSE(engine().quitRequested());

  PressKey(engine::KeyCode::Escape);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(FlowMenusTest, ResumeGivesBackTheClockThatWasThere) {
  Load();
  engine::Time::SetTimeScale(0.5f);  // a slow-motion moment when the player paused
  Menu().Pause();
  // If this call stored the current scale again, it would store the 0 set by the first one, and
  // Resume would leave the game frozen. The value 0.5 is exact in binary, so the plain comparison
  // below holds.
  Menu().Pause();  // a second press changes nothing
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  Menu().Resume();
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FALSE(Find("Canvas/Pause")->activeSelf());
}

// A level left from the pause panel (a restart, a scene change) must not take
// the frozen clock into the next one.
TEST_F(FlowMenusTest, AMenuThatGoesWhilePausedGivesTheClockBack) {
  Load();
  Menu().Pause();
  engine::Object::Destroy(Find("Canvas"));
  // The destroyed canvas gets a frame to go before the clock is read. Resume is never called here,
  // so the menu's own end has to restore the scale.
  Step();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// The stored text is compared, so a drift such as 0.70000005 from repeated subtraction would show
// up.
TEST_F(FlowMenusTest, VolumeStepsLandOnWholeTenthsAndStopAtTheEnds) {
  GameObject* go = GameObject::Create("Settings");
  auto* panel = go->AddComponent<game::SettingsPanel>();
  for (int i = 0; i < 3; ++i) panel->MasterVolumeDown();
  EXPECT_EQ(engine::Prefs::GetString(game::GameSettings::kMasterVolume), "0.7");
  // Seven of these twelve steps reach 0 and five run against the end. The single step up must then
  // give 0.1, which shows that the surplus steps were not counted below zero.
  for (int i = 0; i < 12; ++i) panel->MasterVolumeDown();
  EXPECT_EQ(engine::Prefs::GetString(game::GameSettings::kMasterVolume), "0");
  panel->MasterVolumeUp();
  EXPECT_EQ(engine::Prefs::GetString(game::GameSettings::kMasterVolume), "0.1");
  for (int i = 0; i < 15; ++i) panel->EffectsVolumeUp();
  EXPECT_EQ(engine::Prefs::GetString(game::GameSettings::kEffectsVolume), "1");
}

TEST_F(FlowMenusTest, TheSteeringSwitchReachesTheSharkOfTheLevel) {
  GameObject* shark = GameObject::Create("Shark");
  shark->AddComponent<game::Player>();
  auto* steering = shark->AddComponent<game::SharkMovementController>();
  auto* panel = GameObject::Create("Settings")->AddComponent<game::SettingsPanel>();
  // Puts the shark in joystick mode first, so that the first toggle has something to switch off
  // and the second has to switch it back on.
  steering->EnableJoystickMovement();
  panel->ToggleSteering();
  EXPECT_EQ(game::GameSettings::Steering(), game::SteeringMode::Swipe);
  EXPECT_FALSE(steering->_joystickMovementEnabled);
  panel->ToggleSteering();
  EXPECT_TRUE(steering->_joystickMovementEnabled);
  // Between levels there is no shark to turn: the choice is only kept.
  engine::Object::Destroy(shark);
  Step();
  // Drops whatever the shark's removal logged, so that the empty log below speaks for the toggle
  // alone.
  log.Clear();
  panel->ToggleSteering();
  EXPECT_EQ(game::GameSettings::Steering(), game::SteeringMode::Swipe);
  EXPECT_TRUE(log.entries().empty());
}

// The ending depends on the last two digits before the last one: 11, 12 and 13 take TH although 21
// takes ST, and 112 takes TH because 112 % 100 is 12. No fixture is needed, since the text comes
// from a static call on plain numbers.
TEST(FinishingPlaceText, SaysThePlaceAsPlayersReadIt) {
  const struct {
    int place, of;
    const char* text;
  } cases[] = {{1, 5, "1ST PLACE OF 5"},         {2, 5, "2ND PLACE OF 5"},
               {3, 3, "3RD PLACE OF 3"},         {4, 5, "4TH PLACE OF 5"},
               {11, 20, "11TH PLACE OF 20"},     {12, 20, "12TH PLACE OF 20"},
               {13, 20, "13TH PLACE OF 20"},     {21, 30, "21ST PLACE OF 30"},
               {112, 200, "112TH PLACE OF 200"}, {0, 5, ""}};
  for (const auto& c : cases) EXPECT_EQ(game::FinishingPlaceText::PlaceText(c.place, c.of), c.text) << c.place;
}

}  // namespace
