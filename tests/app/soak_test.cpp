// The autopilot plays on and on: nothing piles up. The live objects, the
// pools and the process's memory stay within what the first half of the
// session needed, every pooled object that leaves the sea goes back to its
// pool, and the save written at the end reads back.
//
// The suite plays a few minutes of each session: one long level play of a sea
// of its own, and the shipped game through its levels, replays and next areas
// included. With $SHARKGAME_SOAK_MINUTES set (the `soak` label sets 60) both
// play that long.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/child_process.h"
#include "app/run_report.h"
#include "app/sea_assets.h"
#include "core/player.h"
#include "engine_fixture.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "pooling/pool_manager.h"
#include "pooling/pool_object_controller.h"

namespace {

constexpr int kFramesPerMinute = 3600;

int Minutes() {
  const char* text = std::getenv("SHARKGAME_SOAK_MINUTES");
  const int minutes = text ? std::atoi(text) : 0;
  return minutes > 0 ? minutes : 4;
}

struct Figures {
  size_t objects = 0;  // live objects of the engine
  size_t pooled = 0;   // prey copies of the pools, out in the sea or waiting
  size_t passive = 0;  // copies of every pool waiting in it (the pool sizes)
  int64_t residentKb = 0;
  std::string scene;  // the level being played
};

Figures Measure(engine::Engine& e) {
  Figures f;
  f.objects = e.objectCount();
  for (const auto* copy : engine::FindObjectsOfType<game::PoolObjectController>(true))
    f.pooled += game::Player::Instance && &copy->gameObject() == &game::Player::Instance->gameObject() ? 0 : 1;
  if (const game::PoolManager* pools = game::PoolManager::Instance.get())
    for (const auto& pool : pools->pools) f.passive += pool.passiveObjectsDictionary.size();
  f.residentKb = app::ResidentKilobytes();
  f.scene = engine::SceneManager::GetActiveScene().name();
  return f;
}

// Pooled copies that are switched off but not waiting in their pool: lost to
// the game, they would pile up over a long session.
int LostCopies() {
  const game::PoolManager* pools = game::PoolManager::Instance.get();
  int lost = 0;
  for (const auto* copy : engine::FindObjectsOfType<game::PoolObjectController>(true)) {
    const engine::GameObject& go = copy->gameObject();
    if (go.activeSelf()) continue;
    bool waiting = false;
    if (pools)
      for (const auto& pool : pools->pools)
        waiting = waiting || pool.passiveObjectsDictionary.Contains(go.GetInstanceID());
    lost += waiting ? 0 : 1;
  }
  return lost;
}

// The small sea with a timer that does not run out in a session and no
// next-area button: one level play all the way.
std::string OneLongPlay(const std::string& folder) {
  std::ifstream in(testing_support::SourceDir() + "/tests/app/pilot_sea.json");
  nlohmann::json sea = nlohmann::json::parse(in);
  for (auto& o : sea["objects"]) {
    if (o["name"] == "GameData") o["components"][0]["fields"]["levelPlayTime"] = 1000000;
    if (o["name"] != "Canvas") continue;
    for (auto& panel : o["children"]) {
      if (panel["name"] != "Game") continue;
      panel["components"][1]["fields"].erase("nextAreaButton");
      auto& buttons = panel["children"];
      for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]["name"] == "NextArea") buttons.erase(i--);
    }
  }
  const std::string path = folder + "/long_play.json";
  std::ofstream(path) << sea.dump(1);
  return path;
}

class SoakTest : public ::testing::TestWithParam<bool> {};

TEST_P(SoakTest, NothingPilesUpOverALongSession) {
  const bool seas = GetParam();
  engine::Debug::SetConsoleEnabled(false);
  // Through the levels is the shipped game from its start-up scene on.
  const testing_support::TempDir data, files;
  const int minutes = Minutes();

  app::Options options;
  options.autopilot = true;
  options.seed = 17;
  options.dataDir = data.path();
  options.frames = minutes * kFramesPerMinute;
  if (!seas) options.scene = OneLongPlay(files.path());
  app::PilotRun pilot;
  pilot.clickEndPanels = true;
  pilot.printReport = false;
  std::vector<Figures> samples;
  int frame = 0, lost = 0;
  pilot.afterFrame = [&](engine::Engine& e) {
    if (++frame % kFramesPerMinute == 0) samples.push_back(Measure(e));
  };
  pilot.beforeShutdown = [&](engine::Engine&) { lost = LostCopies(); };
  std::ostringstream out, err;
  ASSERT_EQ(app::RunHeadless(options, out, err, &pilot), 0) << err.str();
  engine::Debug::SetConsoleEnabled(true);

  ASSERT_EQ(samples.size(), static_cast<size_t>(minutes));
  for (size_t i = 0; i < samples.size(); ++i)
    std::cout << "soak " << (seas ? "through the levels" : "one play") << " minute " << i + 1 << ": objects "
              << samples[i].objects << ", pooled prey " << samples[i].pooled << ", waiting in the pools "
              << samples[i].passive << ", resident " << samples[i].residentKb << " kB\n";
  std::cout << "soak " << (seas ? "through the levels" : "one play") << ": " << pilot.levelsPlayed.size()
            << " level plays\n";

  // What the first half needed at most is what the rest may need: per level,
  // since levels differ in what they hold; memory over the whole session.
  std::map<std::string, Figures> peak;
  int64_t peakKb = 0;
  const size_t half = (samples.size() + 1) / 2;
  for (size_t i = 0; i < half; ++i) {
    Figures& p = peak[samples[i].scene];
    p.objects = std::max(p.objects, samples[i].objects);
    p.pooled = std::max(p.pooled, samples[i].pooled);
    peakKb = std::max(peakKb, samples[i].residentKb);
  }
  for (size_t i = half; i < samples.size(); ++i) {
    SCOPED_TRACE("minute " + std::to_string(i + 1) + " in " + samples[i].scene);
    // Memory may settle, not climb: a few megabytes of allocator slack.
    EXPECT_LE(samples[i].residentKb, peakKb + peakKb / 4 + 16 * 1024);
    const auto seen = peak.find(samples[i].scene);
    if (seen == peak.end()) continue;  // a level the short first half did not reach
    EXPECT_LE(samples[i].objects, seen->second.objects + seen->second.objects / 5);
    EXPECT_LE(samples[i].pooled, seen->second.pooled + seen->second.pooled / 5);
  }
  for (const Figures& f : samples) EXPECT_LT(f.objects, 5000u) << "a level has a few hundred objects";
  EXPECT_EQ(lost, 0);
  if (seas) {
    EXPECT_GT(pilot.levelsPlayed.size(), 2u);
  } else {
    EXPECT_EQ(pilot.levelsPlayed.size(), 1u);
    EXPECT_GT(pilot.levelsPlayed[0]["meals"]["Fish"].get<int>(), 10);
  }

  // The save the session left behind reads back.
  std::ostringstream show, showErr;
  EXPECT_EQ(app::Main({"save", "show", "--data-dir", data.path()}, show, showErr), 0) << showErr.str();
  EXPECT_NE(show.str().find("<SaveState"), std::string::npos) << show.str();
}

INSTANTIATE_TEST_SUITE_P(Levels, SoakTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? std::string("ThroughTheLevels") : std::string("OneLongPlay");
});

}  // namespace
