#include <cmath>
#include <ostream>

#include "app/app.h"
#include "core/game_events.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace app {

namespace {
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kDefaultFrames = 600;

// Prints each change of the game state as it happens, so that a run shows how
// its level went.
struct StateReport {
  std::ostream& out;
  engine::Engine& e;
  void Changed(game::GameState state) {
    out << "frame=" << e.time().frameCount << " state=" << game::ToString(state) << "\n";
  }
};

// A tap is a finger (and the mouse button) down in its frame and up in the next,
// in the middle of the screen.
void ApplyTaps(const std::vector<int>& taps, int frame, engine::Engine& e) {
  const engine::Vector2 centre{e.screen().width * 0.5f, e.screen().height * 0.5f};
  engine::InputState& input = e.input();
  for (int tap : taps) {
    if (frame == tap) {
      input.SetMousePosition(centre);
      input.SetMouseButton(0, true);
      input.SetTouches({engine::Touch{0, centre, {0.0f, 0.0f}, engine::TouchPhase::Began}});
    } else if (frame == tap + 1) {
      input.SetMouseButton(0, false);
      input.SetTouches({engine::Touch{0, centre, {0.0f, 0.0f}, engine::TouchPhase::Ended}});
    }
  }
}
}  // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
  engine::EngineConfig config;
  config.dataDir = options.dataDir;
  config.seed = options.seed.value_or(1);
  config.headless = true;
  engine::Engine& e = engine::Engine::Create(config);
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    err << "sharkgame: the build list " << Printable(e.AssetPath("build.json")) << " names no scene\n";
    engine::Engine::Shutdown();
    return 1;
  }
  StateReport report{out, e};
  auto& stateChanged = game::EventManager::Get<game::GameStateChanged>();
  stateChanged.AddListener<&StateReport::Changed>(&report);
  engine::SceneManager::LoadSceneNow(0);

  const int frames = options.frames.value_or(kDefaultFrames);
  int nextReport = 1;
  for (int i = 0; i < frames; ++i) {
    // Frames count from 1, as Time::frameCount does.
    ApplyTaps(options.tapAt, e.time().frameCount + 1, e);
    e.Step(kFrameStep);
    const double t = e.time().unscaledTime;
    if (t + 1e-6 >= nextReport) {
      out << "t=" << nextReport << "s frame=" << e.time().frameCount << " scene="
          << engine::SceneManager::GetActiveScene().name() << " objects=" << e.objectCount() << "\n";
      ++nextReport;
    }
  }
  out << "done: " << e.time().frameCount << " frames, " << e.time().unscaledTime << "s real, "
      << e.time().time << "s game time, scene " << engine::SceneManager::GetActiveScene().name() << "\n";
  stateChanged.RemoveListener<&StateReport::Changed>(&report);
  // A run whose progress could not be kept must not look like a good one.
  const engine::KeyValueStore& store = e.store();
  const bool saved = store.writable() && store.failedFlushes() == 0;
  const std::string why = store.writable() ? "a save could not be written" : store.refusal();
  engine::Engine::Shutdown();
  if (!saved) {
    err << "sharkgame: nothing of this run could be saved: " << why << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app
