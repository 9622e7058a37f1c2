/*
 * Turns WAV and Ogg Vorbis files into interleaved 16-bit samples and keeps one shared result per
 * asset path. LoadSound makes the path relative, looks it up in SoundCache and, on a miss, reads
 * the file and hands its bytes to DecodeSound. That picks a decoder by the first four bytes, and
 * the decoder returns either a sound or null with a reason. Failures are cached like successes, so
 * a bad file is read and logged once, while later callers get the same reason back.
 */
#include "platform/audio/sound.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/serialization/scene_reading.h"

namespace engine {
namespace {

constexpr size_t kMaxSoundFileBytes = 32u * 1024u * 1024u;
constexpr int kMaxSampleRate = 192000;

// Assembles little-endian bytes by shifts, so neither the machine's byte order nor alignment
// matters. The caller must have checked that four bytes exist at `at`.
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Exactly the limit still passes: at 44100 Hz that is 600 * 44100 = 26460000 frames, and one more
// is too long.
bool TooLong(size_t frames, int rate) { return static_cast<double>(frames) > kMaxSoundSeconds * rate; }

// RIFF chunks in any order; only "fmt " and "data" matter.
std::shared_ptr<Sound> DecodeWav(const std::string& b, std::string& error) {
  if (b.size() < 12 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a WAV file (no RIFF WAVE header)";
    return nullptr;
  }
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const char* data = nullptr;
  size_t dataBytes = 0;
  // Starts after the 12-byte RIFF header. Each pass needs 8 bytes for a chunk's name and size, so
  // a shorter tail is ignored.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(b, at + 4);
    const size_t body = at + 8;
    // Compares with the bytes left instead of adding size to body, which could wrap where size_t
    // has 32 bits. The loop condition keeps body within the file, so the subtraction cannot go
    // below zero.
    if (size > b.size() - body) {
      error = "chunk '" + b.substr(at, 4) + "' runs past the end of the file";
      return nullptr;
    }
    // The fields read here end at byte 16 of the body, hence the minimum size.
    if (b.compare(at, 4, "fmt ") == 0 && size >= 16) {
      format = Le16(b, body);
      channels = Le16(b, body + 2);
      rate = Le32(b, body + 4);
      bits = Le16(b, body + 14);
    } else if (b.compare(at, 4, "data") == 0) {
      // Points into `b` without copying; the samples are converted before this function returns.
      data = b.data() + body;
      dataBytes = size;
    }
    // RIFF pads chunks to an even length without counting the pad byte: a chunk of 5 bytes
    // advances by 6.
    at = body + size + (size & 1u);
  }
  if (format != 1) {
    error = format == 0 ? "no format chunk" : "format " + std::to_string(format) + " is not plain PCM";
    return nullptr;
  }
  // The rate is bounded while still unsigned, so the later casts to int cannot turn it negative.
  // These limits also keep bytesPerFrame from being zero.
  if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1 || rate > kMaxSampleRate) {
    error = std::to_string(channels) + " channels of " + std::to_string(bits) + "-bit samples at " +
            std::to_string(rate) + " Hz: only 1 or 2 channels of 8 or 16 bits at up to " +
            std::to_string(kMaxSampleRate) + " Hz are read";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  const size_t bytesPerFrame = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
  // Whole frames only: 10 bytes of 16-bit stereo give 2 frames of 4 bytes, and the last 2 bytes
  // are dropped.
  const size_t frames = dataBytes / bytesPerFrame;
  if (frames == 0 || TooLong(frames, static_cast<int>(rate))) {
    error =
        frames == 0 ? "no samples" : "longer than " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " seconds";
    return nullptr;
  }
  auto sound = std::make_shared<Sound>();
  sound->sampleRate = static_cast<int>(rate);
  sound->channels = channels;
  sound->samples.resize(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < sound->samples.size(); ++i) {
    if (bits == 16) {
      // The bytes are joined unsigned, then reread as signed: 00 80 becomes 0x8000, which is
      // -32768.
      const auto lo = static_cast<uint8_t>(data[i * 2]), hi = static_cast<uint8_t>(data[i * 2 + 1]);
      sound->samples[i] = static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
    } else {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      sound->samples[i] = static_cast<int16_t>((static_cast<int>(static_cast<uint8_t>(data[i])) - 128) * 256);
    }
  }
  return sound;
}

std::shared_ptr<Sound> DecodeOgg(const std::string& b, std::string& error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  // stb_vorbis allocates `out` with malloc and returns the frames per channel, negative on
  // failure. The buffer is ours to free on every path, including the refusals below.
  const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(b.data()),
                                              static_cast<int>(b.size()), &channels, &rate, &out);
  if (frames <= 0 || !out) {
    std::free(out);
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  std::shared_ptr<Sound> sound;
  if (channels < 1 || channels > 2 || rate < 1 || rate > kMaxSampleRate) {
    error = std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz: only mono or stereo are read";
  } else if (TooLong(static_cast<size_t>(frames), rate)) {
    error = "longer than " + std::to_string(static_cast<int>(kMaxSoundSeconds)) + " seconds";
  } else {
    sound = std::make_shared<Sound>();
    sound->sampleRate = rate;
    sound->channels = channels;
    sound->samples.assign(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
  }
  std::free(out);
  return sound;
}

// "sounds/bite_small.wav" gives "bite_small" and "a.b.ogg" gives "a.b". A name whose only dot
// comes first, such as ".wav", stays whole.
std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Every sound of a run by its normalised path, and the reason for each that failed.
class SoundCache final : public EngineSystem {
 public:
  // Either `sound` is set and `error` is empty, or `sound` is null and `error` holds the reason.
  struct Entry {
    std::shared_ptr<const Sound> sound;
    std::string error;
  };
  std::map<std::string, Entry> entries;
};
const SystemRegistration<SoundCache> kRegisterSoundCache(931);

}  // namespace

std::shared_ptr<Sound> DecodeSound(const std::string& bytes, const std::string& name, std::string& error) {
  std::shared_ptr<Sound> sound;
  if (bytes.compare(0, 4, "RIFF") == 0)
    sound = DecodeWav(bytes, error);
  else if (bytes.compare(0, 4, "OggS") == 0)
    sound = DecodeOgg(bytes, error);
  else
    error = "neither a WAV nor an Ogg Vorbis file";
  if (sound) sound->name = name;
  return sound;
}

std::shared_ptr<const Sound> LoadSound(const std::string& path, std::string& error, const Object* context) {
  std::string relative;
  try {
    relative = scene_files::AssetRelativePath(scene_files::json(path), "");
  } catch (const scene_files::LoadError& e) {
    error = e.reason;
    return nullptr;
  }
  SoundCache& cache = Engine::Get().System<SoundCache>();
  if (auto it = cache.entries.find(relative); it != cache.entries.end()) {
    // Also overwrites what the caller's string held before, so it ends up empty when the cached
    // sound is good.
    error = it->second.error;
    return it->second.sound;
  }
  // The entry is inserted before the file is read, which is what makes a failure stick for the
  // run. The reference stays valid because std::map does not move its elements.
  SoundCache::Entry& entry = cache.entries[relative];
  std::string bytes;
  const ReadResult read = ReadRegularFile(Engine::Get().AssetPath(relative), kMaxSoundFileBytes, bytes);
  if (!read.ok()) {
    entry.error = relative + " cannot be read: " + read.reason;
  } else {
    entry.sound = DecodeSound(bytes, Stem(relative), entry.error);
  }
  if (!entry.sound) Debug::LogError("Sound " + path + " is refused: " + entry.error, context);
  error = entry.error;
  return entry.sound;
}

}  // namespace engine
