#pragma once
// Autopilot: a player made of input only. Each frame it decides what a finger
// on the screen does next (tap to start, drag to steer towards the nearest
// prey it may eat and away from sharks that may eat it, tap the upgrade, the
// next-area and the end-of-level buttons) and sets that on the engine's input
// state before the frame runs. It never moves the shark itself: what it does
// reaches the game through the input hub and the UI event system alone, as a
// finger's would.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace engine {
class Engine;
class Button;
}  // namespace engine
namespace game {
class GetEatenController;
class Player;
class TapToStartPanel;
}  // namespace game

namespace app {

class Autopilot {
 public:
  // The same seed gives the same choices on the same scene.
  explicit Autopilot(uint32_t seed);

  // Sets the input of the frame about to run.
  void BeforeFrame(engine::Engine& e);

  // Clicks on the success and fail panels' buttons; off, a run that should
  // stop at a level's end leaves the panel up for whoever reads it.
  bool clickEndPanels = true;

  // Takes the finger off the screen and stops whatever press was under way;
  // called once the run has seen what it wanted.
  void LetGo(engine::Engine& e);

  // What it has done, for logs and tests.
  int taps() const { return _taps; }
  int clicks() const { return _clicks; }

 private:
  enum class Step { Idle, LiftThenPress, Press, Lift };

  // The finger: where it is and whether it touches the screen.
  void Press(engine::Engine& e, const engine::Vector2& at);
  void MoveTo(engine::Engine& e, const engine::Vector2& at);
  void Lift(engine::Engine& e);
  void Rest(engine::Engine& e);
  // A seeded number of frames from 0 to `most`.
  int Jitter(int most);

  // A button worth pressing now, at its centre; false when there is none.
  bool ChooseClick(engine::Vector2& at, bool playing);
  void Steer(engine::Engine& e);
  // The way to swim, in the water plane; zero when there is nothing to go for.
  engine::Vector3 Heading(const engine::Vector3& from, float ownPoints, float ownRequired);

  std::mt19937 _random;
  Step _step = Step::Idle;
  engine::Vector2 _clickAt{0.0f};
  bool _down = false;
  bool _lifted = false;       // the finger left the glass in the frame before
  engine::Vector2 _at{0.0f};  // where it touches (or last touched)
  int _frame = 0;
  int _waitUntil = 0;       // no new decision before this frame
  int _tapPanelSince = -1;  // frame the tap-to-start panel was first seen
  int _panelSince = -1;     // and an end-of-level panel's button
  int _retargetAt = 0;
  engine::Vector3 _heading{0.0f};  // the way chosen at the last retarget
  engine::Vector2 _pressAt{0.0f};  // where the finger went down: a held finger steers from there
  int _lastMealFrame = 0;          // frame the shark's last meal began
  bool _eating = false;            // the shark was in a meal at the last look
  engine::Vector3 _home{0.0f};
  int _stuckCheckAt = 0;                 // next frame it checks how far the shark swam
  engine::Vector3 _lastCheckedAt{0.0f};  // where the shark started this level
  engine::Ref<game::Player> _player;     // whose home that is
  // Look-up buffers kept from frame to frame, so that a frame allocates nothing.
  std::vector<engine::Button*> _buttons;
  std::vector<game::GetEatenController*> _prey;
  std::vector<engine::Vector3> _dangers;
  std::vector<game::TapToStartPanel*> _tapPanels;
  int _taps = 0;
  int _clicks = 0;
};

class RunReport;

// How a headless run with the autopilot ends and what it hands back.
struct PilotRun {
  int levels = 1;  // stop once this many level plays have ended
  // Or, when set, once this says so (after every frame).
  std::function<bool(const RunReport&)> done;
  int maxFrames = 72000;        // and in any case after this many frames (20 minutes of play)
  bool clickEndPanels = false;  // press the end-of-level panels' buttons (replay)
  int framesAfterEnd = 120;     // frames still run after the last end, for its panel to show
  bool printReport = true;      // the report for people at the end
  // Called after every frame and just before the engine goes, for figures.
  std::function<void(engine::Engine&)> afterFrame;
  std::function<void(engine::Engine&)> beforeShutdown;

  // Filled by the run: the report's levels (RunReport::ToJson) and the frames run.
  nlohmann::ordered_json levelsPlayed;
  int framesRun = 0;
};

}  // namespace app
