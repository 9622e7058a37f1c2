/*
 * Checks how volumes, switches and the steering mode travel between GameSettings and the text
 * store behind engine::Prefs. Setters clamp a volume and write the text at once; getters read it
 * back and fall back to a default when it is missing or does not fit. Missing text is silent,
 * while unfit text logs a warning.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/game_settings.h"
#include "engine_fixture.h"
#include "platform/store.h"

using namespace game;

namespace {

class GameSettingsTest : public testing_support::EngineTest {};

TEST_F(GameSettingsTest, AFreshStoreReadsAsTheDefaults) {
  EXPECT_EQ(GameSettings::MasterVolume(), 1.0f);
  EXPECT_EQ(GameSettings::MusicVolume(), 1.0f);
  EXPECT_EQ(GameSettings::EffectsVolume(), 1.0f);
  EXPECT_FALSE(GameSettings::Muted());
  EXPECT_TRUE(GameSettings::Haptics());
  EXPECT_EQ(GameSettings::Steering(), SteeringMode::Hold);
  // A missing key is the normal first start, so it must not warn as a bad text does.
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(GameSettingsTest, ChoicesAreStoredUnderTheirKeysAndSurviveARestart) {
  GameSettings::SetMasterVolume(0.25f);
  GameSettings::SetMusicVolume(0.0f);
  GameSettings::SetEffectsVolume(0.7f);
  GameSettings::SetMuted(true);
  GameSettings::SetHaptics(false);
  GameSettings::SetSteering(SteeringMode::Swipe);
  // No explicit save: each change is written as it is made.
  Restart();
  // Restart builds a new engine on the same data directory, so these texts come from what was
  // written there. 0.7 must be kept as those three characters, not as the longer digits of the
  // nearest float.
  EXPECT_EQ(engine::Prefs::GetString("settings.masterVolume"), "0.25");
  EXPECT_EQ(engine::Prefs::GetString("settings.musicVolume"), "0");
  EXPECT_EQ(engine::Prefs::GetString("settings.effectsVolume"), "0.7");
  EXPECT_EQ(engine::Prefs::GetString("settings.muted"), "1");
  EXPECT_EQ(engine::Prefs::GetString("settings.haptics"), "0");
  EXPECT_EQ(engine::Prefs::GetString("settings.steering"), "swipe");
  EXPECT_EQ(GameSettings::MasterVolume(), 0.25f);
  EXPECT_EQ(GameSettings::MusicVolume(), 0.0f);
  EXPECT_EQ(GameSettings::EffectsVolume(), 0.7f);
  EXPECT_TRUE(GameSettings::Muted());
  EXPECT_FALSE(GameSettings::Haptics());
  EXPECT_EQ(GameSettings::Steering(), SteeringMode::Swipe);
}

TEST_F(GameSettingsTest, VolumesOutsideTheRangeAreClampedWhenSet) {
  // NaN fails every ordering comparison, so a plain clamp could let it through; it has to end as
  // 0. Infinity clamps to 1, as 1.5 does.
  const struct {
    float given;
    const char* stored;
  } cases[] = {{-0.5f, "0"},
               {1.5f, "1"},
               {std::numeric_limits<float>::quiet_NaN(), "0"},
               {std::numeric_limits<float>::infinity(), "1"},
               {0.1f, "0.1"}};
  for (const auto& c : cases) {
    GameSettings::SetEffectsVolume(c.given);
    EXPECT_EQ(engine::Prefs::GetString(GameSettings::kEffectsVolume), c.stored) << c.given;
  }
}

// What a hand-edited or damaged store may hold: each reads as the default,
// with one warning that names the key.
TEST_F(GameSettingsTest, ATextThatDoesNotReadGivesTheDefaultAndAWarning) {
  const struct {
    // 2 and -0.1 are numbers but out of range: read from the store they give the default 1,
    // whereas the setter would clamp them to 1 and 0.
    const char* key;
    const char* text;
  } cases[] = {{GameSettings::kMasterVolume, "loud"}, {GameSettings::kMasterVolume, "2"},
               {GameSettings::kMasterVolume, "-0.1"}, {GameSettings::kMasterVolume, "nan"},
               {GameSettings::kMasterVolume, "0.5x"}, {GameSettings::kMuted, "yes"},
               {GameSettings::kHaptics, "true"},      {GameSettings::kSteering, "joystick"}};
  for (const auto& c : cases) {
    // Leaves one bad key per case, so the four reads below yield exactly one warning.
    engine::Prefs::DeleteAll();
    engine::Prefs::SetString(c.key, c.text);
    log.Clear();
    EXPECT_EQ(GameSettings::MasterVolume(), 1.0f) << c.text;
    EXPECT_FALSE(GameSettings::Muted()) << c.text;
    EXPECT_TRUE(GameSettings::Haptics()) << c.text;
    EXPECT_EQ(GameSettings::Steering(), SteeringMode::Hold) << c.text;
    ASSERT_EQ(log.entries().size(), 1u) << c.text;
    EXPECT_NE(log.entries()[0].message.find(c.key), std::string::npos) << log.entries()[0].message;
  }
}

}  // namespace
