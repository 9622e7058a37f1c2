// Sound files as a designer names them in a scene: what is read, what is
// refused (by the scene check, with the field's place), and what plays a
// source on its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/audio/sound_source.h"
#include "platform/files.h"
#include "platform/game_object.h"
#include "platform/rendering/particle_system.h"
#include "platform/serialization/scene_test_support.h"

using namespace engine;

namespace {

// Low byte first, as WAV files store numbers: 0x1234 becomes 0x34, 0x12. Shifting instead of
// copying memory keeps this the same on every machine.
void Put16(std::string& b, uint16_t v) { b += static_cast<char>(v & 0xff), b += static_cast<char>(v >> 8); }
void Put32(std::string& b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v & 0xffff));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

// A WAV file; `dataBytes` may claim more than there is.
std::string Wav(uint16_t format, uint16_t channels, uint16_t bits, const std::string& samples, uint32_t rate = 8000,
                int64_t dataBytes = -1) {
  // The format chunk is built apart, because its size has to be written ahead of it.
  std::string fmt, b = "RIFF";
  // The last value is the bytes per second: 8000 * 1 * 16 / 8 = 16000 for mono 16-bit sound.
  Put16(fmt, format), Put16(fmt, channels), Put32(fmt, rate), Put32(fmt, rate * channels * bits / 8);
  Put16(fmt, static_cast<uint16_t>(channels * bits / 8)), Put16(fmt, bits);
  Put32(b, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + samples.size()));
  b += "WAVE";
  b += "LIST", Put32(b, 2), b += "xx";  // a chunk of no interest comes first
  b += "fmt ", Put32(b, static_cast<uint32_t>(fmt.size())), b += fmt;
  // A negative count means the true size; anything else is written as given, even if the samples
  // are fewer.
  b += "data", Put32(b, static_cast<uint32_t>(dataBytes < 0 ? static_cast<int64_t>(samples.size()) : dataBytes));
  return b + samples;
}

const char* kSource = R"({"objects": [{"name": "Boat", "components": [
  {"type": "SoundSource", "fields": {"sound": "SOUND"}}]}]})";

std::string SceneNaming(const std::string& sound) {
  std::string text = kSource;
  // The search minds upper and lower case, so it passes over SoundSource and finds the
  // placeholder, which is 5 characters long.
  text.replace(text.find("SOUND"), 5, sound);
  return text;
}

class SoundSourceTest : public scene_test::SceneFileTest {};

TEST_F(SoundSourceTest, WavAndOggFilesDecodeToTheirSamples) {
  std::string samples;
  // The extremes are included to show that the sign survives: the bits 0x8000 must come back as
  // -32768.
  Put16(samples, 0x1234), Put16(samples, 0x8000), Put16(samples, 0x7fff), Put16(samples, 0);
  std::string error;
  const auto mono = DecodeSound(Wav(1, 1, 16, samples), "tick", error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->samples, (std::vector<int16_t>{0x1234, -32768, 32767, 0}));
  EXPECT_FLOAT_EQ(mono->Duration(), 4.0f / 8000.0f);
  // 8-bit WAV samples are unsigned with silence at 128, so 0x80 becomes 0, 0xff becomes 127 * 256
  // and 0x00 becomes -128 * 256. The length is passed because the zero byte would otherwise end
  // the string early.
  const auto eight = DecodeSound(Wav(1, 2, 8, std::string("\x80\xff\x00\x80", 4)), "stereo", error);
  ASSERT_TRUE(eight) << error;
  EXPECT_EQ(eight->channels, 2);
  EXPECT_EQ(eight->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256, 0}));

  std::string ogg;
  ASSERT_TRUE(ReadRegularFile(std::string(SHARKGAME_ASSETS_DIR) + "/sounds/music_bay.ogg", 1u << 20, ogg).ok());
  const auto music = DecodeSound(ogg, "music_bay", error);
  ASSERT_TRUE(music) << error;
  EXPECT_EQ(music->channels, 1);
  // 32 beats of 60 / 112 seconds each come to about 17.14 seconds.
  EXPECT_NEAR(music->Duration(), 32 * 60.0f / 112.0f, 0.05f) << "eight bars of four at 112 beats a minute";
}

TEST_F(SoundSourceTest, ABadSoundFileIsRefusedByTheCheckAtItsFieldAndStaysSilentInAGame) {
  std::string two;
  Put16(two, 1), Put16(two, 2);
  struct Case {
    const char* file;
    std::string bytes;
    const char* why;
  };
  // Each file is broken in one way. The cut one holds 4 bytes of samples while its header claims
  // 4000.
  const Case cases[] = {
      {"sounds/text.wav", "hello", "neither a WAV nor an Ogg Vorbis file"},
      {"sounds/float.wav", Wav(3, 1, 32, two + two), "format 3 is not plain PCM"},
      {"sounds/six.wav", Wav(1, 6, 16, two), "6 channels of 16-bit samples"},
      {"sounds/cut.wav", Wav(1, 1, 16, two, 8000, 4000), "chunk 'data' runs past the end of the file"},
      {"sounds/empty.wav", Wav(1, 1, 16, ""), "no samples"},
      {"sounds/bad.ogg", "OggS and nothing after", "not a readable Ogg Vorbis stream"},
      {"sounds/missing.wav", "", "cannot be read"},
      {"../outside.wav", "", "is not a file inside the assets folder"},
  };
  for (const Case& c : cases) {
    // A case without bytes writes nothing, so its scene names a file that this test has not made.
    if (!c.bytes.empty()) Write(c.file, c.bytes);
    Write("scenes/Check.json", SceneNaming(c.file));
    const std::string error = CheckSceneFile(PathOf("scenes/Check.json"), "Check.json");
    // Searching backwards from position 0 can only match at the start, so the message must begin
    // with the field's place and the file.
    EXPECT_EQ(
        error.rfind("Check.json: /objects/0/components/0/fields/sound: sound " + std::string(c.file) + " is refused: ",
                    0),
        0u)
        << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.file << ": " << error;

    // The same scene still loads in a game: the bad sound costs only the sound, and playing its
    // source does nothing.
    const SceneFileResult r = Load(SceneNaming(c.file));
    ASSERT_TRUE(r.ok) << r.error;
    SoundSource* source = r.roots.front()->GetComponent<SoundSource>();
    EXPECT_FALSE(source->loaded()) << c.file;
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << c.file;
  }
}

TEST_F(SoundSourceTest, ASourcePlaysWithItsParticlesAndOnEnablingAsItsDesignerChose) {
  // 2000 bytes are 1000 samples, an eighth of a second at 8000 a second.
  std::string samples(2000, '\0');
  Write("sounds/hit.wav", Wav(1, 1, 16, samples));
  const SceneFileResult r = Load(R"({"objects": [{"name": "Shark", "children": [
    {"name": "Hit", "components": [{"type": "ParticleSystem", "fields": {"main": {"playOnAwake": false}}},
      {"type": "SoundSource", "fields": {"sound": "sounds/hit.wav",
        "playWithParticles": {"ref": "Shark/Hit", "component": "ParticleSystem"}}}]},
    {"name": "Radar", "components": [{"type": "SoundSource", "fields": {"sound": "sounds/hit.wav", "playOn": "Reenable"}}]},
    {"name": "Panel", "active": false, "components": [{"type": "SoundSource", "fields": {"sound": "sounds/hit.wav", "playOn": "Enable"}}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<std::string> started;
  Audio().onStarted = [&](const Sound& s, float) { started.push_back(s.name); };
  GameObject& shark = *r.roots.front();
  auto child = [&](const char* name) { return shark.transform().Find(name); };
  // All three sources stay silent here: the particles have not been played, Radar's first enabling
  // does not count for Reenable, and Panel is still inactive.
  Step();
  EXPECT_TRUE(started.empty()) << "nothing plays at the start but what asks to";

  child("Hit")->gameObject().GetComponent<ParticleSystem>()->Play();
  child("Hit")->gameObject().GetComponent<ParticleSystem>()->Play();  // played again while playing
  Step();
  EXPECT_EQ(started, (std::vector<std::string>{"hit"})) << "one frame's plays sound once";
  // A new play in a later frame sounds again.
  child("Hit")->gameObject().GetComponent<ParticleSystem>()->Play();
  Step();
  EXPECT_EQ(started.size(), 2u);

  // Radar's return is the third sound and Panel's first showing the fourth. No step follows, so
  // both must start within SetActive.
  child("Radar")->gameObject().SetActive(false);
  child("Radar")->gameObject().SetActive(true);
  child("Panel")->gameObject().SetActive(true);
  EXPECT_EQ(started.size(), 4u) << "back on again, and shown";
  // The callback refers to a local list, so it must be taken off before that list is gone.
  Audio().onStarted = nullptr;
}

}  // namespace
