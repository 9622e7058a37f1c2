// What a played round sounds like, read from the run's lines: which sound
// starts in which frame, next to what caused it, and at what gain the saved
// settings give it.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine_fixture.h"
#include "platform/audio/audio_settings.h"
#include "platform/engine.h"
#include "run_dumps.h"

namespace {

using testing_support::ChildLaunch;
using testing_support::RunChild;
using testing_support::RunDumps;
using testing_support::TempDir;

struct SoundLine {
  int frame = 0;
  std::string name;
  float gain = 0.0f;
};

std::vector<SoundLine> Sounds(const std::string& out) {
  std::vector<SoundLine> sounds;
  const std::regex line(R"(^frame=(\d+) time=\S+ sound=(\w+) gain=(\S+)$)");
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) sounds.push_back({std::stoi(m[1]), m[2], std::stof(m[3])});
  }
  return sounds;
}

std::vector<int> FramesOf(const std::vector<SoundLine>& sounds, const std::string& name) {
  std::vector<int> frames;
  for (const SoundLine& s : sounds)
    if (s.name == name) frames.push_back(s.frame);
  return frames;
}

std::vector<int> EventFrames(const RunDumps& run, const std::string& name) {
  std::vector<int> frames;
  for (const auto& e : run.events)
    if (e.name == name) frames.push_back(e.frame);
  return frames;
}

// The bay's round script, played to the success panel.
testing_support::ChildResult PlayBayRound(const std::string& dataDir, std::vector<std::string> extra) {
  ChildLaunch child;
  const std::string assets = testing_support::SourceDir() + "/assets/";
  child.argv = {
      testing_support::SharkgameBinary(), "--data-dir", dataDir, "--scene", assets + "scenes/Bay.json", "--input",
      assets + "scripts/bay_round.txt",   "--events"};
  child.argv.insert(child.argv.end(), extra.begin(), extra.end());
  return RunChild(child);
}

TEST(SoundRunTest, TheBaysRoundSoundsItsBitesCoinsTicksAndSuccessInTheFramesOfTheirCauses) {
  const TempDir data;
  const auto played = PlayBayRound(data.path(), {"--frames", "3700"});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::vector<SoundLine> sounds = Sounds(played.out);
  const RunDumps run = RunDumps::Parse(played.out);

  // Coins fly with the money of every meal.
  const std::vector<int> meals = EventFrames(run, "CreateFlyingCurrency");
  ASSERT_GE(meals.size(), 3u);
  EXPECT_EQ(FramesOf(sounds, "coins_fly"), meals);
  // The panel of the level's success shows with its sound.
  EXPECT_EQ(FramesOf(sounds, "level_success"), EventFrames(run, "LevelCompleted"));
  ASSERT_EQ(FramesOf(sounds, "level_success").size(), 1u);
  // One tick for each of the last five seconds shown, a second apart.
  const std::vector<int> ticks = FramesOf(sounds, "timer_tick");
  ASSERT_EQ(ticks.size(), 5u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 60);
  EXPECT_LT(ticks.back(), EventFrames(run, "EndingStarted").at(0));
  // Each meal is bitten before it pays.
  const std::vector<int> bites = FramesOf(sounds, "bite_small");
  ASSERT_EQ(bites.size(), meals.size());
  for (size_t i = 0; i < bites.size(); ++i) EXPECT_LT(bites[i], meals[i]);
  EXPECT_EQ(FramesOf(sounds, "music_bay"), std::vector<int>{0}) << "the level's music from its load";
  for (const SoundLine& s : sounds) EXPECT_GT(s.gain, 0.1f) << s.name << " in frame " << s.frame;

  // The first bite comes in the very frame the shark's meal begins.
  const int bite = bites.front();
  const auto dumped = PlayBayRound(data.path(), {"--frames", std::to_string(bite), "--dump-at",
                                                 std::to_string(bite - 1), "--dump-at", std::to_string(bite)});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  const RunDumps frames = RunDumps::Parse(dumped.out);
  auto eating = [&](int frame) {
    const nlohmann::json* c = frames.Component(frame, "Shark", "EatingController");
    return c ? (*c)["state"]["_inAnimation"].get<bool>() : false;
  };
  EXPECT_FALSE(eating(bite - 1));
  EXPECT_TRUE(eating(bite));
  EXPECT_EQ(FramesOf(Sounds(dumped.out), "bite_small"), std::vector<int>{bite});
}

TEST(SoundRunTest, TheVolumeSettingsSavedByOneRunAreHeardInTheNext) {
  const TempDir data;
  {
    // What the settings panel leaves in the store when the game closes.
    engine::EngineConfig config;
    config.dataDir = data.path();
    engine::Engine& e = engine::Engine::Create(config);
    engine::WriteVolumeSettings(e.store(), {0.5f, 0.4f, 0.8f, false});
    ASSERT_TRUE(e.store().Flush());
    engine::Engine::Shutdown();
  }
  const auto quieter = PlayBayRound(data.path(), {"--frames", "300"});
  ASSERT_EQ(quieter.status, 0) << quieter.err;
  std::map<std::string, float> gain;
  for (const SoundLine& s : Sounds(quieter.out)) gain.emplace(s.name, s.gain);
  EXPECT_FLOAT_EQ(gain.at("music_bay"), 0.14f) << "0.7 in the level, times music 0.4 and master 0.5";
  EXPECT_FLOAT_EQ(gain.at("coins_fly"), 0.40f) << "effects 0.8 and master 0.5";

  // --mute silences one run and leaves the saved settings as they were.
  const auto muted = PlayBayRound(data.path(), {"--frames", "300", "--mute"});
  ASSERT_EQ(muted.status, 0) << muted.err;
  ASSERT_FALSE(Sounds(muted.out).empty()) << "sounds still start, unheard";
  for (const SoundLine& s : Sounds(muted.out)) EXPECT_EQ(s.gain, 0.0f) << s.name;
  engine::EngineConfig config;
  config.dataDir = data.path();
  engine::Engine& e = engine::Engine::Create(config);
  const engine::VolumeSettings kept = engine::ReadVolumeSettings(e.store());
  engine::Engine::Shutdown();
  EXPECT_EQ(kept.master, 0.5f);
  EXPECT_EQ(kept.music, 0.4f);
  EXPECT_EQ(kept.effects, 0.8f);
  EXPECT_FALSE(kept.muted);
}

}  // namespace
