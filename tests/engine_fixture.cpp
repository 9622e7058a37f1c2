/*
 * Gives each test its own engine over a private temporary directory. SetUp creates the engine with
 * a fixed seed, TearDown shuts it down, and Restart replaces it while keeping the configuration,
 * so a new engine can read back stored data.
 */
#include "engine_fixture.h"

#include <unistd.h>
#include <atomic>

namespace testing_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  _path = (base / ("sharkgame-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string();
  std::filesystem::remove_all(_path);
  std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
  // With an error code a failed removal is reported without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

void EngineTest::SetUp() {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = _dataDir.path();
  config.seed = 12345;
  Configure(config);
  engine::Engine::Create(config);
}

void EngineTest::TearDown() {
  if (engine::Engine::Exists()) engine::Engine::Shutdown();
  engine::Debug::SetConsoleEnabled(true);
}

void EngineTest::Step(int frames, float step) {
  for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(step);
}

void EngineTest::Restart() {
  // A copy, as the engine it came from is gone by the time Create needs it.
  engine::EngineConfig config = engine::Engine::Get().config();
  engine::Engine::Shutdown();
  engine::Engine::Create(config);
}

}  // namespace testing_support
