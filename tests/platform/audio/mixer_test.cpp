// The mixer's voices: how many play at once, which one gives way when all are
// busy, how the settings and the music's ducking set what is heard.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

using namespace engine;

namespace {

// A mono sound of `seconds` at 1,000 samples a second.
std::shared_ptr<const Sound> Tone(float seconds) {
  auto s = std::make_shared<Sound>();
  s->name = "tone";
  s->sampleRate = 1000;
  s->channels = 1;
  // One sample stands for a millisecond, so two seconds are 2000 samples.
  s->samples.assign(static_cast<size_t>(seconds * 1000.0f), 1000);
  return s;
}

struct Voice {
  float volume = 1.0f;
  float distance = -1.0f;  // world units from the listener; below 0: flat
  SoundBus bus = SoundBus::Effects;
};

// Each request carries a two-second sound, long enough to outlast the choice of voices. The
// position lies on the z axis, so the distance is measured from a listener at the origin. A
// negative distance makes the sound flat, and the position then plays no part.
PlayRequest Request(const Voice& v) {
  PlayRequest r;
  r.sound = Tone(2.0f);
  r.volume = v.volume;
  r.bus = v.bus;
  r.spatial = v.distance >= 0.0f;
  r.position = Vector3(0.0f, 0.0f, v.distance);
  return r;
}

TEST(MixerTest, AFullMixerGivesTheOldestQuietVoiceToANewSoundOrDropsTheNewOne) {
  struct Case {
    const char* what;
    std::vector<Voice> playing;  // started in this order, oldest first
    Voice added;
    int replaced;  // the voice that gives way; -1: the new sound is dropped; -2: a free voice takes it
  };
  // The voice that gives way is the oldest one no louder than the new sound, not the quietest:
  // against 0.5, the voices 1.0, 0.3 and 0.2 lose the 0.3. Loudness is what is heard after
  // distance, so a full-volume voice 180 units away loses to a flat 0.5.
  const Case cases[] = {
      {"a free voice", {{1.0f}, {1.0f}}, {1.0f}, -2},
      {"all as loud: the oldest", {{1.0f}, {1.0f}, {1.0f}}, {1.0f}, 0},
      {"the oldest is louder: the next oldest quiet one", {{1.0f}, {0.3f}, {0.2f}}, {0.5f}, 1},
      {"every voice louder: dropped", {{1.0f}, {0.8f}, {0.9f}}, {0.5f}, -1},
      {"music never gives way to an effect", {{1.0f, -1, SoundBus::Music}, {0.5f}, {0.5f}}, {1.0f}, 1},
      {"new music may take an effect's voice",
       {{0.5f}, {1.0f, -1, SoundBus::Music}, {0.5f}},
       {1.0f, -1, SoundBus::Music},
       0},
      {"far away is quiet", {{1.0f, 0.0f}, {1.0f, 180.0f}, {1.0f, 10.0f}}, {0.5f}, 1},
  };
  for (const Case& c : cases) {
    Mixer mixer(3);
    std::vector<uint64_t> handles;
    for (const Voice& v : c.playing) handles.push_back(mixer.Play(Request(v)));
    const uint64_t added = mixer.Play(Request(c.added));
    // Play returns 0 for a dropped sound.
    EXPECT_EQ(added != 0, c.replaced != -1) << c.what;
    EXPECT_EQ(mixer.droppedCount(), c.replaced == -1 ? 1u : 0u) << c.what;
    // Two voices and a new one fill all three places; a full mixer stays at three whether it
    // replaces a voice or drops the sound.
    EXPECT_EQ(mixer.playingCount(), std::min<int>(3, static_cast<int>(c.playing.size()) + 1)) << c.what;
    for (size_t i = 0; i < handles.size(); ++i)
      EXPECT_EQ(mixer.IsPlaying(handles[i]), static_cast<int>(i) != c.replaced) << c.what << ", voice " << i;
  }
}

TEST(MixerTest, AVoiceIsFreedWhenItsSoundEndsAtItsPitch) {
  Mixer mixer(2);
  PlayRequest fast = Request({});
  fast.pitch = 2.0f;  // two seconds of samples last one
  const uint64_t a = mixer.Play(fast);
  PlayRequest loop = Request({});
  loop.loop = true;
  const uint64_t b = mixer.Play(loop);
  // At pitch 2 the sound lasts 2 / 2 = 1 second: it still plays at 0.9 and is over at 1.1.
  mixer.Update(0.9f);
  EXPECT_TRUE(mixer.IsPlaying(a));
  mixer.Update(0.2f);
  EXPECT_FALSE(mixer.IsPlaying(a));
  mixer.Update(10.0f);
  EXPECT_TRUE(mixer.IsPlaying(b)) << "a loop plays until stopped";
  mixer.Stop(b);
  EXPECT_EQ(mixer.playingCount(), 0);
  mixer.Stop(b);  // twice is harmless
}

TEST(MixerTest, TheStartingGainCarriesEverySettingAndTheDistance) {
  struct Case {
    const char* what;
    VolumeSettings settings;
    bool held;
    Voice voice;
    float gain;
  };
  // The gain is a product: voice volume, master, the volume of its own bus and the distance
  // factor. Music at 1.0 with master 0.5 and music 0.4 gives 0.2, and the effects volume of 0.1
  // does not touch it.
  const Case cases[] = {
      {"defaults", {}, false, {0.8f}, 0.8f},
      {"master and effects", {0.5f, 1.0f, 0.5f, false}, false, {1.0f}, 0.25f},
      {"music has its own", {0.5f, 0.4f, 0.1f, false}, false, {1.0f, -1, SoundBus::Music}, 0.2f},
      {"the player's mute", {1.0f, 1.0f, 1.0f, true}, false, {1.0f}, 0.0f},
      {"no focus, or --mute", {}, true, {1.0f}, 0.0f},
      {"twice the reference distance", {}, false, {1.0f, 2.0f * Attenuation{}.referenceDistance}, 0.5f},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    mixer.SetVolumes(c.settings);
    mixer.SetHeldSilent(c.held);
    // Below any real gain, so a callback that never ran cannot pass for a silent start, whose gain
    // is 0.
    float heard = -1.0f;
    mixer.onStarted = [&](const Sound&, float gain) { heard = gain; };
    mixer.Play(Request(c.voice));
    EXPECT_NEAR(heard, c.gain, 1e-5f) << c.what;
  }
}

TEST(MixerTest, MusicDucksQuicklyUnderAnEffectAndRisesSlowlyAfterIt) {
  Mixer mixer;
  PlayRequest music = Request({1.0f, -1, SoundBus::Music});
  music.loop = true;
  mixer.Play(music);
  mixer.Update(0.1f);
  EXPECT_EQ(mixer.duck(), 1.0f) << "music alone is not ducked";
  PlayRequest bite = Request({});
  // Shorter than the default two seconds, so that the effect ends while the test watches the music
  // rise.
  bite.sound = Tone(0.3f);
  mixer.Play(bite);
  mixer.Update(Mixer::kDuckSeconds);
  EXPECT_FLOAT_EQ(mixer.duck(), Mixer::kDuckedMusic);
  // Half the rise time cannot bring the music all the way back, so the level must lie strictly
  // between ducked and full. The full rise time after it is more than enough.
  mixer.Update(Mixer::kUnduckSeconds / 2.0f);  // the bite ends in it
  EXPECT_GT(mixer.duck(), Mixer::kDuckedMusic);
  EXPECT_LT(mixer.duck(), 1.0f);
  mixer.Update(Mixer::kUnduckSeconds);
  EXPECT_EQ(mixer.duck(), 1.0f);
}

}  // namespace
