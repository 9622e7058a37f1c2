// The game really heard: the desktop build plays a scripted bite through
// OpenAL Soft, whose file-writing back end stands in for a sound card, and the
// written samples are read back against the frames of the run's sound lines.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine_fixture.h"
#include "platform/audio/audio_settings.h"
#include "platform/engine.h"
#include "platform/files.h"

namespace {

using testing_support::ChildLaunch;
using testing_support::TempDir;

std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
  return "";
}

// The written file: 16-bit samples, interleaved.
struct Written {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;

  // The loudest sample between two times, in seconds from the device's start.
  int Peak(double from, double to) const {
    const auto at = [&](double t) {
      return std::clamp<size_t>(static_cast<size_t>(std::max(0.0, t) * rate) * channels, 0, samples.size());
    };
    int peak = 0;
    for (size_t i = at(from); i < at(to); ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  }
};

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

Written ReadWritten(const std::string& path) {
  std::string b;
  Written w;
  if (!engine::ReadRegularFile(path, 64u << 20, b).ok() || b.size() < 12) return w;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = std::min<uint32_t>(Le(b, at + 4, 4), static_cast<uint32_t>(b.size() - at - 8));
    if (b.compare(at, 4, "fmt ") == 0) {
      w.channels = static_cast<int>(Le(b, at + 10, 2));
      w.rate = static_cast<int>(Le(b, at + 12, 4));
    } else if (b.compare(at, 4, "data") == 0) {
      w.samples.resize(size / 2);
      for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(Le(b, at + 8 + i * 2, 2));
    }
    at += 8 + size + (size & 1u);
  }
  return w;
}

// The desktop build's picture run of the bay, played aloud with the OpenAL
// Soft set-up in `conf`.
ChildLaunch AloudRun(const std::string& xvfbRun, const std::string& conf, const std::string& script, int frames,
                     const std::string& dataDir, const std::string& png) {
  ChildLaunch child;
  const std::string firstDisplay = std::to_string(100 + (getpid() + 250) % 500);
  child.argv = {xvfbRun,
                "-a",
                "-n",
                firstDisplay,
                "-s",
                "-screen 0 640x480x24",
                testing_support::SharkgameBinary(),
                "--scene",
                testing_support::SourceDir() + "/assets/scenes/Bay.json",
                "--input",
                script,
                "--frames",
                std::to_string(frames),
                "--data-dir",
                dataDir,
                "--screenshot",
                png,
                "--sound",
                "--events"};
  child.setEnv = {"ALSOFT_CONF=" + conf,
                  "ALSOFT_DRIVERS=" + std::string(conf.ends_with("none.conf") ? "none" : "wave")};
#if defined(__SANITIZE_ADDRESS__)
  // SDL's and Mesa's start-up keep a few allocations to the end of the process.
  child.setEnv.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  return child;
}

TEST(SoundPlaybackTest, WithoutAnAudioDeviceTheRunWarnsOnceAndPlaysOnSilently) {
  const std::string xvfbRun = OnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display for the desktop build";
  const TempDir files, data;
  const std::string conf = files.path() + "/none.conf", script = files.path() + "/tap.txt";
  std::ofstream(conf) << "[general]\ndrivers = none\n";
  std::ofstream(script) << "5 tap 540 960\n";
  const testing_support::ChildResult result =
      testing_support::RunChild(AloudRun(xvfbRun, conf, script, 20, data.path(), files.path() + "/shot.png"));
  if (result.status == 3) GTEST_SKIP() << "no OpenGL 3.3 context under Xvfb here: " << result.err;
  ASSERT_EQ(result.status, 0) << result.err;
  size_t warnings = 0;
  for (size_t at = result.err.find("No sound: "); at != std::string::npos; at = result.err.find("No sound: ", at + 1))
    ++warnings;
  EXPECT_EQ(warnings, 1u) << result.err;
  EXPECT_NE(result.out.find(" sound=music_bay "), std::string::npos) << "its sounds still start: " << result.out;
}

TEST(SoundPlaybackTest, TheBiteIsHeardInItsFrameAndNothingBeforeTheFirstSound) {
  const std::string xvfbRun = OnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display for the desktop build";
  const TempDir files, data;
  {
    // The music off, so that the first sound of the run is the level's first effect.
    engine::EngineConfig config;
    config.dataDir = data.path();
    engine::Engine& e = engine::Engine::Create(config);
    engine::WriteVolumeSettings(e.store(), {1.0f, 0.0f, 1.0f, false});
    ASSERT_TRUE(e.store().Flush());
    engine::Engine::Shutdown();
  }
  const std::string wav = files.path() + "/heard.wav", conf = files.path() + "/alsoft.conf";
  // No dither: silence must write as zeros.
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                      << "frequency = 44100\ndither = false\n[wave]\nfile = " << wav << "\n";
  const std::string script = files.path() + "/tap.txt";
  std::ofstream(script) << "30 tap 540 960\n";

  const testing_support::ChildResult result =
      testing_support::RunChild(AloudRun(xvfbRun, conf, script, 170, data.path(), files.path() + "/shot.png"));
  if (result.status == 3) GTEST_SKIP() << "no OpenGL 3.3 context under Xvfb here: " << result.err;
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.err.find("No sound"), std::string::npos) << result.err;

  int first = -1, bite = -1;
  const std::regex line(R"(^frame=(\d+) time=\S+ sound=(\w+) gain=(\S+)$)");
  std::istringstream lines(result.out);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    // The music starts too, unheard at its volume of 0.
    if (!std::regex_match(l, m, line) || std::stof(m[3]) == 0.0f) continue;
    const int frame = std::stoi(m[1]);
    if (first < 0) first = frame;
    if (m[2] == "bite_small" && bite < 0) bite = frame;
  }
  ASSERT_GT(bite, 0) << result.out;
  ASSERT_GT(first, 1) << result.out;

  // A frame that took longer than its step to draw puts the sounds after it later.
  const std::regex behindLine(R"(sound: the frames ended at most (\S+) s after their time)");
  std::smatch behind;
  ASSERT_TRUE(std::regex_search(result.err, behind, behindLine)) << result.err;
  const double late = std::stod(behind[1]);

  const Written heard = ReadWritten(wav);
  ASSERT_EQ(heard.channels, 2);
  ASSERT_GT(heard.rate, 0);
  // The device opens as frame 1 begins; frame N is played from (N - 1) / 60 s on.
  const auto start = [](int frame) { return (frame - 1) / 60.0; };
  ASSERT_GT(static_cast<double>(heard.samples.size()) / heard.channels / heard.rate, start(bite + 1) + 0.1);
  EXPECT_EQ(heard.Peak(0.0, start(first) - 0.05), 0) << "silence before the first sound, in frame " << first;
  EXPECT_GT(heard.Peak(start(bite), start(bite + 1) + late + 0.1), 1000)
      << "the bite of frame " << bite << ", the frames up to " << late << " s late";
}

}  // namespace
