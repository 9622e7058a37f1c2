#pragma once
// Sound: the decoded samples of one sound file under assets/ ("sounds/bite_small.wav"),
// read once per run and shared by every player that names it.
//
// Files: WAV with plain PCM samples (8 or 16 bits, mono or stereo) and Ogg
// Vorbis. Only mono sounds can stand at a place in the world; a stereo one
// always plays flat.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;

struct Sound {
  std::string name;              // the file's name without folder and extension: "bite_small"
  int sampleRate = 0;            // samples a second, per channel
  int channels = 0;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved when stereo

  // Seconds it lasts at its own pitch.
  float Duration() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate)
               : 0.0f;
  }
};

// Longest sound a file may hold; past it the file is refused, so that a wrong
// file cannot take all memory once decoded.
inline constexpr float kMaxSoundSeconds = 600.0f;

// The sound in `bytes` (WAV or Ogg Vorbis, told apart by their first bytes);
// null with the reason in `error`.
std::shared_ptr<Sound> DecodeSound(const std::string& bytes, const std::string& name, std::string& error);

// The sound at `path` under the assets folder, loaded on first use and shared
// from then on; null with the reason in `error` when the path leaves the
// assets folder or the file cannot be read or decoded. The first failure of a
// path is logged, naming `context`.
std::shared_ptr<const Sound> LoadSound(const std::string& path, std::string& error, const Object* context = nullptr);

}  // namespace engine
