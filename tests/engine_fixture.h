#pragma once
// A fresh engine for every test, driven with a fixed frame step, with the log
// captured and the console kept quiet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace testing_support {

// A temporary folder that is removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;
  // Runs `frames` frames of kStep (or of `step`) seconds.
  void Step(int frames = 1, float step = kStep);
  // Makes the engine again on the same data folder, as a restarted game would.
  void Restart();
  engine::Engine& engine() { return engine::Engine::Get(); }
  // Override to set up the configuration before the engine is made.
  virtual void Configure(engine::EngineConfig&) {}

  TempDir _dataDir;
  engine::LogCapture log;
};

}  // namespace testing_support
