/*
 * Checks what VibrationManager sends to the haptics package by installing a backend that records
 * calls instead of playing them. Play requests and on/off switches land in two vectors of the
 * fixture, in call order. SetUp installs a new recorder and resets the static hapticsActive flag,
 * which would otherwise carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/game_settings.h"
#include "engine_fixture.h"
#include "platform/packages/haptics.h"
#include "platform/store.h"
#include "ui/vibration_manager.h"

using engine::HapticTypes;
using game::VibrationManager;
using testing_support::EngineTest;

namespace {

// Holds either kind of play call; what a kind does not record is filled with 0, None or false.
struct Request {
  bool transient;
  HapticTypes type;
  float intensity, sharpness;
  bool fallback, rumble;
};

class RecordingHaptics final : public engine::HapticsBackend {
 public:
  // Points into the fixture, because the backend itself is handed over to engine::Haptics and the
  // test keeps no handle to it.
  std::vector<Request>* requests = nullptr;
  std::vector<bool>* switches = nullptr;
  void PlayPreset(HapticTypes type, engine::HapticFallbacks fallbacks) override {
    requests->push_back({false, type, 0, 0, fallbacks.regularVibrate, fallbacks.rumble});
  }
  void PlayTransient(float intensity, float sharpness, engine::HapticFallbacks fallbacks) override {
    // The regular-vibrate fallback is not recorded for transients; the false here is a filler, so
    // only rumble can be checked for them.
    requests->push_back({true, HapticTypes::None, intensity, sharpness, false, fallbacks.rumble});
  }
  void SetHapticsActive(bool active) override { switches->push_back(active); }
};

class VibrationManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    VibrationManager::hapticsActive = false;  // as at the start of a run
    auto backend = std::make_unique<RecordingHaptics>();
    // Both pointers must be set before the move below, which leaves backend empty.
    backend->requests = &requests;
    backend->switches = &switches;
    engine::Haptics::SetBackend(std::move(backend));
  }
  std::vector<Request> requests;
  std::vector<bool> switches;
};

TEST_F(VibrationManagerTest, TheFirstToggleSwitchesHapticsOnTheSecondOff) {
  VibrationManager::ToggleHaptics();
  EXPECT_TRUE(VibrationManager::hapticsActive);
  VibrationManager::ToggleHaptics();
  EXPECT_FALSE(VibrationManager::hapticsActive);
  // Each toggle passes the new state on exactly once, with no manager object needed.
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
}

TEST_F(VibrationManagerTest, HapticsGoToThePackageWithoutFallbackOrRumble) {
  auto* manager = engine::GameObject::Create("Vibration")->AddComponent<VibrationManager>();
  VibrationManager::Haptic(HapticTypes::HeavyImpact);
  manager->TransientHaptic(0.4f, 0.9f);
  // Stops the test here if a call is missing, as the indexing below would run past the end.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].transient);
  EXPECT_EQ(requests[0].type, HapticTypes::HeavyImpact);
  EXPECT_FALSE(requests[0].fallback);
  EXPECT_FALSE(requests[0].rumble);
  EXPECT_TRUE(requests[1].transient);
  EXPECT_FLOAT_EQ(requests[1].intensity, 0.4f);
  EXPECT_FLOAT_EQ(requests[1].sharpness, 0.9f);
  EXPECT_FALSE(requests[1].rumble);
}

// The player's choice of the settings panel holds from the start of a run.
TEST_F(VibrationManagerTest, AManagerWakesWithThePlayersChoice) {
  const struct {
    const char* stored;  // null: never chosen
    // The expected states alternate from the initial false, so every case has to change the flag
    // that the one before left.
    bool on;
  } cases[] = {{nullptr, true}, {"0", false}, {"1", true}};
  for (const auto& c : cases) {
    // Each case expects exactly one switch, so those of the case before must go.
    switches.clear();
    if (c.stored)
      engine::Prefs::SetString(game::GameSettings::kHaptics, c.stored);
    else
      engine::Prefs::DeleteKey(game::GameSettings::kHaptics);
    engine::GameObject* go = engine::GameObject::Create("Vibration");
    // The object is active, so the manager wakes inside this call and the checks need no step.
    go->AddComponent<VibrationManager>();
    EXPECT_EQ(VibrationManager::hapticsActive, c.on) << (c.stored ? c.stored : "none");
    EXPECT_EQ(switches, std::vector<bool>{c.on});
    engine::Object::Destroy(go);
    Step();
  }
}

}  // namespace
