// A level's game logic timed in the browser, frame for frame as the native
// level benchmark (bench/level_bench.cpp) plays it: the same seed, the
// autopilot's input, ten seconds to settle, then a minute of 60 fps frames.
// Opened as index.html?measure=LEVEL (a build index); prints one line.

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/autopilot.h"
#include "page_measure.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace page {

namespace {
constexpr float kStep = 1.0f / 60.0f;
constexpr int kSettleFrames = 600;
constexpr int kMinuteFrames = 3600;
}  // namespace

int MeasureRequested() {
  return EM_ASM_INT({
    const level = new URLSearchParams(location.search).get('measure');
    return level && / ^[0 - 9] + $ /.test(level) ? Number(level) : -1;
  });
}

void MeasureLevel(int buildIndex) {
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame_level_measure";
  config.seed = 7;
  config.headless = true;
  engine::Debug::SetConsoleEnabled(false);
  engine::Engine& e = engine::Engine::Create(config);
  if (buildIndex <= 0 || static_cast<size_t>(buildIndex) >= e.buildSettings().scenes.size()) {
    std::printf("sharkgame: measure: no level %d in the build list\n", buildIndex);
    engine::Engine::Shutdown();
    return;
  }
  const std::string name = e.buildSettings().scenes[static_cast<size_t>(buildIndex)];
  engine::SceneManager::LoadSceneNow(buildIndex);
  app::Autopilot pilot(7);
  pilot.clickEndPanels = false;
  for (int i = 0; i < kSettleFrames; ++i) {
    pilot.BeforeFrame(e);
    e.Step(kStep);
  }
  const double start = emscripten_get_now();
  for (int i = 0; i < kMinuteFrames; ++i) {
    pilot.BeforeFrame(e);
    e.Step(kStep);
  }
  const double perFrameUs = (emscripten_get_now() - start) * 1000.0 / kMinuteFrames;
  std::printf("sharkgame: measure: %s %.1f us per frame over %d frames, %zu objects\n", name.c_str(), perFrameUs,
              kMinuteFrames, e.objectCount());
  std::fflush(stdout);
  engine::Engine::Shutdown();
}

}  // namespace page
