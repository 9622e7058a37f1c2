// Game events answered from a scene file: which raise runs the bindings, and when.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/game_events.h"
#include "engine_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/serialization/scene_file.h"

namespace {

using namespace game;

// Each test loads a one-object scene from text, raises events through EventManager and counts the
// sounds that start, so a sound is the proof that the bindings ran.
class GameEventBindingsTest : public testing_support::EngineTest {
 protected:
  // A sound answering `event` (filtered to `upgrade`, after `delay` seconds); the sounds started so far.
  engine::GameObject* Answer(const std::string& event, const std::string& upgrade, float delay) {
    // The delay goes in unquoted, as to_string turns 0.5 into 0.500000, which JSON reads as a
    // number, while event and upgrade are quoted names. The onRaised entry points back at the
    // object itself, so the scene needs no second one.
    const std::string text = R"({"objects": [{"name": "Answer", "components": [
      {"type": "SoundSource", "fields": {"sound": "sounds/button.wav"}},
      {"type": "GameEventBindings", "fields": {"gameEvent": ")" +
                             event + R"(", "upgrade": ")" + upgrade + R"(", "delay": )" + std::to_string(delay) + R"(,
        "onRaised": [{"object": "Answer", "component": "SoundSource", "operation": "Play"}]}}]}]})";
    const engine::SceneFileResult r = engine::LoadSceneText(text, "answer.json");
    EXPECT_TRUE(r.ok) << r.error;
    // The hook holds a pointer to this fixture, so TearDown has to clear it. Loading does not
    // reset the count; a test that loads several scenes does that itself.
    engine::Audio().onStarted = [this](const engine::Sound&, float) { ++started; };
    return r.ok ? r.roots.front() : nullptr;
  }
  void TearDown() override {
    // Cleared before the base TearDown, which shuts the engine down.
    engine::Audio().onStarted = nullptr;
    EngineTest::TearDown();
  }
  int started = 0;
};

TEST_F(GameEventBindingsTest, TheChosenEventRunsTheBindingsAndNoOtherDoes) {
  struct Case {
    const char* event;
    const char* upgrade;
    int heard;  // after raising LevelCompleted, UpgradeDone(SharkSize), UpgradeDone(SharkSpeed), a meal's money
  };
  // An unfiltered UpgradeDone hears both upgrades, giving 2; the SharkSpeed filter drops the
  // SharkSize raise, giving 1.
  const Case cases[] = {
      {"LevelCompleted", "None", 1},       {"UpgradeDone", "None", 2}, {"UpgradeDone", "SharkSpeed", 1},
      {"CreateFlyingCurrency", "None", 1}, {"None", "None", 0},
  };
  for (const Case& c : cases) {
    started = 0;
    engine::GameObject* answer = Answer(c.event, c.upgrade, 0.0f);
    ASSERT_TRUE(answer);
    EventManager::Get<LevelCompleted>().Execute();
    EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSize);
    EventManager::Get<UpgradeDone>().Execute(UpgradeType::SharkSpeed);
    EventManager::Get<CreateFlyingCurrency>().Execute(10, engine::Vector3(0.0f));
    EXPECT_EQ(started, c.heard) << c.event << " " << c.upgrade;
    // Switched off, it hears nothing.
    answer->SetActive(false);
    EventManager::Get<LevelCompleted>().Execute();
    EventManager::Get<CreateFlyingCurrency>().Execute(10, engine::Vector3(0.0f));
    EXPECT_EQ(started, c.heard) << c.event;
    engine::Object::DestroyImmediate(answer);
  }
}

TEST_F(GameEventBindingsTest, ADelayedAnswerComesThatMuchLaterUnlessSwitchedOffFirst) {
  engine::GameObject* answer = Answer("CreateFlyingCurrency", "None", 0.5f);
  ASSERT_TRUE(answer);
  EventManager::Get<CreateFlyingCurrency>().Execute(10, engine::Vector3(0.0f));
  // At 60 frames a second 29 frames are about 0.483 s, just short of the 0.5 s delay, and two more
  // make 0.517 s.
  Step(29);
  EXPECT_EQ(started, 0);
  Step(2);
  EXPECT_EQ(started, 1);
  EventManager::Get<CreateFlyingCurrency>().Execute(10, engine::Vector3(0.0f));
  answer->SetActive(false);
  // A full second, twice the delay, so an answer still pending would have sounded by now.
  Step(60);
  EXPECT_EQ(started, 1) << "the answer belonged to the switched-off object";
}

}  // namespace
