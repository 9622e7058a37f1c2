// The sound settings as the store holds them, read by the mixer every frame.

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/audio/audio_settings.h"
#include "platform/audio/audio_system.h"

namespace {

class AudioSettingsTest : public testing_support::EngineTest {};

TEST_F(AudioSettingsTest, StoredTextReadsAsAVolumeOrItsDefault) {
  struct Case {
    const char* text;  // null: no such key
    float volume;
  };
  // Numbers are held to the range 0 to 1, so 2 reads as 1 and -1 as 0. Text that is only partly a
  // number, such as 0.5x, is not cut down to 0.5: it gives the default of 1, as a missing key and
  // nan do.
  const Case cases[] = {{nullptr, 1.0f}, {"0.25", 0.25f}, {"0", 0.0f},   {"2", 1.0f}, {"-1", 0.0f},
                        {"abc", 1.0f},   {"0.5x", 1.0f},  {"nan", 1.0f}, {"", 1.0f}};
  engine::KeyValueStore& store = engine().store();
  for (const Case& c : cases) {
    if (c.text)
      store.Set(engine::kEffectsVolumeKey, c.text);
    else
      store.Delete(engine::kEffectsVolumeKey);
    EXPECT_EQ(engine::ReadVolumeSettings(store).effects, c.volume) << (c.text ? c.text : "(none)");
  }
  // Only the exact text 1 mutes; yes does not.
  for (const char* muted : {"1", "0", "yes", ""}) {
    store.Set(engine::kMutedKey, muted);
    EXPECT_EQ(engine::ReadVolumeSettings(store).muted, std::string(muted) == "1") << muted;
  }
}

TEST_F(AudioSettingsTest, TheMixerFollowsWhatTheSettingsPanelWritesFromTheNextFrame) {
  // The order is master, music, effects, muted.
  engine::WriteVolumeSettings(engine().store(), {0.5f, 0.25f, 0.75f, true});
  Step();
  const engine::VolumeSettings& heard = engine::Audio().volumes();
  EXPECT_EQ(heard.master, 0.5f);
  EXPECT_EQ(heard.music, 0.25f);
  EXPECT_EQ(heard.effects, 0.75f);
  EXPECT_TRUE(heard.muted);
  // A deleted key counts as not muted, and the mixer must notice that after one frame too.
  engine().store().Delete(engine::kMutedKey);
  Step();
  EXPECT_FALSE(engine::Audio().volumes().muted);
}

}  // namespace
