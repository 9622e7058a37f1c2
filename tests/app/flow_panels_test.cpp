// The title, pause and settings panels and the success panel, played from
// outside through the shipped game as a player meets them: clicks by path,
// keys, and what the dumps and event lines show.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/run_dumps.h"
#include "engine_fixture.h"

namespace {

using nlohmann::json;
using testing_support::RunDumps;

class FlowPanelsTest : public ::testing::Test {
 protected:
  // The shipped game from its start-up scene (or `scene`), played by `script`
  // on this test's data folder, with events and the dumps of `dumps`.
  testing_support::ChildResult Play(const std::string& script, int frames, const std::vector<int>& dumps,
                                    const std::string& scene = "") {
    const std::string input = _work.path() + "/input" + std::to_string(_runs++) + ".txt";
    std::ofstream(input) << script;
    testing_support::ChildLaunch run;
    run.argv = {testing_support::SharkgameBinary(),
                "--headless",
                "--seed",
                "1",
                "--data-dir",
                _data.path(),
                "--input",
                input,
                "--events",
                "--frames",
                std::to_string(frames)};
    if (!scene.empty()) {
      run.argv.push_back("--scene");
      run.argv.push_back(testing_support::SourceDir() + "/assets/scenes/" + scene);
    }
    for (int f : dumps) {
      run.argv.push_back("--dump-at");
      run.argv.push_back(std::to_string(f));
    }
    return testing_support::RunChild(run);
  }

  testing_support::TempDir _data, _work;
  int _runs = 0;
};

bool Active(const RunDumps& run, int frame, const std::string& path) {
  const json* o = run.Object(frame, path);
  return o && (*o)["active"].get<bool>();
}

std::string TextAt(const RunDumps& run, int frame, const std::string& path) {
  const json* t = run.Component(frame, path, "Text");
  return t ? (*t)["fields"]["text"].get<std::string>() : "(no text at " + path + ")";
}

json StateOf(const RunDumps& run, int frame, const std::string& path, const std::string& type) {
  const json* c = run.Component(frame, path, type);
  return c ? (*c)["state"] : json();
}

std::vector<int> FramesOf(const RunDumps& run, const std::string& event) {
  std::vector<int> frames;
  for (const auto& e : run.events)
    if (e.name == event) frames.push_back(e.frame);
  return frames;
}

constexpr const char* kSettingsLines[] = {"Canvas/Settings/MasterVolume/Value", "Canvas/Settings/Mute/Label",
                                          "Canvas/Settings/Haptics/Label", "Canvas/Settings/Steering/Label"};

// The title waits with its name, its hint and its buttons; SETTINGS opens the
// settings over it without starting the round; the choices show at once, are
// felt by the shark's steering, and are there again in a second process.
TEST_F(FlowPanelsTest, TheTitlesSettingsAreChosenWithoutStartingAndSurviveARestart) {
  const auto played = Play(
      "20 click Canvas/TapToStart/SettingsButton\n"
      "22 tap 100 1300\n"  // on the settings panel, beside its buttons: it is not a start
      "30 click Canvas/Settings/MasterVolume/Down\n"
      "31 click Canvas/Settings/MasterVolume/Down\n"
      "32 click Canvas/Settings/Mute\n"
      "33 click Canvas/Settings/Haptics\n"
      "34 click Canvas/Settings/Steering\n"
      "35 click Canvas/Settings/Steering\n"
      "36 click Canvas/Settings/Steering\n"
      "40 click Canvas/Settings/BackButton\n"
      "50 click Canvas/TapToStart/PlayButton\n",
      60, {10, 21, 33, 34, 35, 36, 41, 50});
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);

  ASSERT_TRUE(Active(run, 10, "Canvas/TapToStart"));
  EXPECT_EQ(TextAt(run, 10, "Canvas/TapToStart/Name"), "SHARKGAME");
  EXPECT_EQ(TextAt(run, 10, "Canvas/TapToStart/PlayButton/Label"), "PLAY");
  EXPECT_EQ(TextAt(run, 10, "Canvas/Game/Hint"), "drag to steer, eat what glows green");
  EXPECT_TRUE(Active(run, 10, "Canvas/Game/Hint"));
  EXPECT_TRUE(Active(run, 10, "Canvas/Game/PauseButton"));
  EXPECT_FALSE(Active(run, 10, "Canvas/Settings"));

  EXPECT_TRUE(Active(run, 21, "Canvas/Settings"));
  EXPECT_EQ(TextAt(run, 21, "Canvas/Settings/MasterVolume/Value"), "100%");
  EXPECT_EQ(TextAt(run, 21, "Canvas/Settings/Mute/Label"), "SOUND ON");
  EXPECT_EQ(TextAt(run, 21, "Canvas/Settings/Haptics/Label"), "VIBRATION ON");
  EXPECT_EQ(TextAt(run, 21, "Canvas/Settings/Steering/Label"), "STEER: HOLD");

  EXPECT_EQ(TextAt(run, 33, "Canvas/Settings/MasterVolume/Value"), "80%");
  const json* bar = run.Component(33, "Canvas/Settings/MasterVolume/Bar", "Image");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR((*bar)["fields"]["fillAmount"].get<double>(), 0.8, 1e-6);
  EXPECT_EQ(TextAt(run, 33, "Canvas/Settings/Mute/Label"), "SOUND MUTED");
  EXPECT_EQ(TextAt(run, 33, "Canvas/Settings/Haptics/Label"), "VIBRATION OFF");

  // Each switch of the steering reaches the shark of the level at once.
  const struct {
    int frame;
    const char* label;
    bool joystick;
  } steering[] = {{34, "STEER: SWIPE", false}, {35, "STEER: HOLD", true}, {36, "STEER: SWIPE", false}};
  for (const auto& s : steering) {
    EXPECT_EQ(TextAt(run, s.frame, "Canvas/Settings/Steering/Label"), s.label) << s.frame;
    const json* controller = run.Component(s.frame, "Shark", "SharkMovementController");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ((*controller)["fields"]["_joystickMovementEnabled"].get<bool>(), s.joystick) << s.frame;
  }

  // Neither the settings nor a press on them started the round; PLAY did.
  EXPECT_FALSE(Active(run, 41, "Canvas/Settings"));
  EXPECT_TRUE(Active(run, 41, "Canvas/TapToStart"));
  EXPECT_EQ(FramesOf(run, "StartGame"), std::vector<int>{50});
  EXPECT_FALSE(Active(run, 50, "Canvas/TapToStart"));

  const auto again = Play("10 click Canvas/TapToStart/SettingsButton\n", 12, {11});
  ASSERT_EQ(again.status, 0) << again.err;
  const RunDumps restarted = RunDumps::Parse(again.out);
  for (const char* path : kSettingsLines) EXPECT_EQ(TextAt(restarted, 11, path), TextAt(run, 36, path)) << path;
}

// The pause button holds the round's clock and the resume gives it back;
// Escape pauses, and a second Escape on the pause panel closes the game.
TEST_F(FlowPanelsTest, PauseHoldsTheRoundAndASecondEscapeClosesTheGame) {
  const auto played = Play(
      "30 tap 540 960\n"
      "100 click Canvas/Game/PauseButton\n"
      "160 click Canvas/Pause/ResumeButton\n"
      "200 key-down Escape\n"
      "201 key-up Escape\n"
      "240 key-down Escape\n",
      400, {99, 100, 159, 160, 199, 200, 240});
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);
  auto timeLeft = [&](int frame) {
    return run.Component(frame, "Canvas/Game/Timer", "LevelTimer")->at("fields").at("timeLeft").get<double>();
  };
  auto paused = [&](int frame) { return StateOf(run, frame, "Canvas", "PauseMenu")["_paused"].get<bool>(); };

  // A click comes before its frame runs: the frame of the click is paused.
  EXPECT_FALSE(paused(99));
  EXPECT_TRUE(paused(100));
  EXPECT_TRUE(Active(run, 100, "Canvas/Pause"));
  EXPECT_EQ(timeLeft(159), timeLeft(99)) << "the level's clock ran on while paused";
  EXPECT_FALSE(Active(run, 160, "Canvas/Pause"));
  EXPECT_LT(timeLeft(199), timeLeft(159));
  // Resuming starts nothing a second time.
  EXPECT_EQ(FramesOf(run, "StartGame"), std::vector<int>{30});

  EXPECT_TRUE(paused(200));
  EXPECT_TRUE(Active(run, 200, "Canvas/Pause"));
  EXPECT_TRUE(run.dumps.count(240));
  EXPECT_NE(played.err.find("done: 240 frames"), std::string::npos) << played.err;
  EXPECT_NE(played.err.find("closed by the player"), std::string::npos) << played.err;
}

// The success panel says what the round's meals paid and where the player
// finished, and its button says what it does.
TEST_F(FlowPanelsTest, TheSuccessPanelShowsTheRoundsEarningsAndThePlace) {
  std::ifstream round(testing_support::SourceDir() + "/assets/scripts/bay_round.txt");
  const std::string script((std::istreambuf_iterator<char>(round)), std::istreambuf_iterator<char>());
  constexpr int kShown = 3700;
  const auto played = Play(script, kShown, {kShown});
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);
  ASSERT_TRUE(Active(run, kShown, "Canvas/LevelSuccess"));

  int earned = 0;
  for (const auto& e : run.events)
    if (e.name == "CreateFlyingCurrency") earned += e.payload["amount"].get<int>();
  EXPECT_GT(earned, 0);
  EXPECT_EQ(TextAt(run, kShown, "Canvas/LevelSuccess/Earned"), "EARNED " + std::to_string(earned));

  // The rows in the order the player last saw them.
  const json ranked = StateOf(run, kShown, "Leaderboard", "Leaderboard")["_sortedTextInfo"];
  int place = 0;
  for (size_t i = 0; i < ranked.size(); ++i)
    if (ranked[i]["isPlayer"].get<bool>()) place = static_cast<int>(i) + 1;
  ASSERT_GT(place, 0);
  const std::string placeText = TextAt(run, kShown, "Canvas/LevelSuccess/Place");
  EXPECT_TRUE(std::regex_match(
      placeText, std::regex(std::to_string(place) + "(ST|ND|RD|TH) PLACE OF " + std::to_string(ranked.size()))))
      << placeText;
  EXPECT_EQ(TextAt(run, kShown, "Canvas/LevelSuccess/NextButton/Label"), "PLAY AGAIN");
}

// A level opened on its own goes on as in the game: the next-area button
// takes the money and the next level of the order opens.
TEST_F(FlowPanelsTest, ALevelOpenedAloneOpensTheNextArea) {
  std::string script = "30 tap 540 960\n";
  for (int f : {40, 41, 42}) script += std::to_string(f) + " call Canvas/Game/DevMoney TestButton IncreaseCurrency\n";
  for (int k = 0; k < 4; ++k) script += std::to_string(50 + 5 * k) + " click Canvas/Game/SizeUpgrade\n";
  script += "80 click Canvas/Game/NextArea\n";
  const auto played = Play(script, 90, {79}, "Bay.json");
  ASSERT_EQ(played.status, 0) << played.err;
  const RunDumps run = RunDumps::Parse(played.out);
  ASSERT_TRUE(Active(run, 79, "Canvas/Game/NextArea"));
  EXPECT_EQ(played.err.find("no LevelManager"), std::string::npos) << played.err;
  EXPECT_NE(played.err.find("scene Reef"), std::string::npos) << played.err;
}

}  // namespace
