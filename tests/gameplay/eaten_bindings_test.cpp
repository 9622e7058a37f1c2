// What a prey's own template runs as it is taken.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "gameplay/get_eaten_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/serialization/scene_file.h"

namespace {

class EatenBindingsTest : public testing_support::EngineTest {};

// The binding plays a sound, and the audio hook counts the sounds that start, so each count stands
// for one run of the bindings.
TEST_F(EatenBindingsTest, EachMealOfThePreyRunsTheBindingsOnceInTheFrameItBegins) {
  const engine::SceneFileResult r = engine::LoadSceneText(R"({"objects": [{"name": "Prey", "components": [
    {"type": "GetEatenController"},
    {"type": "SoundSource", "fields": {"sound": "sounds/player_eaten.wav"}},
    {"type": "EatenBindings", "fields": {"onEaten": [{"object": "Prey", "component": "SoundSource", "operation": "Play"}]}}]}]})",
                                                          "prey.json");
  ASSERT_TRUE(r.ok) << r.error;
  int started = 0;
  engine::Audio().onStarted = [&](const engine::Sound&, float) { ++started; };
  auto* prey = r.roots.front()->GetComponent<game::GetEatenController>();
  Step(2);
  EXPECT_EQ(started, 0);
  prey->SetBeingEatenTrue();
  Step();
  EXPECT_EQ(started, 1);
  Step(5);
  EXPECT_EQ(started, 1) << "one meal, one answer";
  // The reset gets a frame of its own, so the second meal arrives as a new change from false to
  // true.
  prey->SetBeingEatenFalse();  // back from its pool
  Step();
  prey->SetBeingEatenTrue();
  Step();
  EXPECT_EQ(started, 2);
  // The hook holds a reference to the local counter, so it is cleared before the counter goes out
  // of scope.
  engine::Audio().onStarted = nullptr;
}

}  // namespace
