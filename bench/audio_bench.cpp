// One frame of the mixer with 32 voices playing, next to the same frame with
// none (the floor: the listener and the clock alone), silent and through
// OpenAL Soft. A frame moves the listener, updates every voice (end, ducking,
// gain and position to the device), and ends and starts a one-shot, so that
// all 32 voices play in every frame.
//
//   ALSOFT_DRIVERS=null build/default/bench/bench_audio
//
// Reports nanoseconds per frame and per voice over the floor, and heap
// allocations per frame once every sound has been played once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/audio/mixer.h"

namespace {

using engine::Mixer;
using engine::PlayRequest;

std::shared_ptr<const engine::Sound> Noise(float seconds) {
  auto s = std::make_shared<engine::Sound>();
  s->name = "noise";
  s->sampleRate = 22050;
  s->channels = 1;
  s->samples.resize(static_cast<size_t>(seconds * 22050.0f));
  for (size_t i = 0; i < s->samples.size(); ++i) s->samples[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  return s;
}

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 256;
constexpr int kVoices = 32;

// A mixer with `voices` looping voices spread over the sea, and the one-shot
// each frame starts; null when the device asked for cannot be opened.
struct Bed {
  Mixer mixer{kVoices};
  PlayRequest hit;
  uint64_t lastHit = 0;
  int voices = 0;
  float x = 0.0f;

  bool Fill(int count, bool withDevice, std::string& why) {
    voices = count;
    if (withDevice) {
      std::unique_ptr<engine::AudioDevice> device = engine::OpenOpenAlDevice(kVoices, engine::Attenuation{}, why);
      if (!device) return false;
      mixer.UseDevice(std::move(device));
    }
    const auto loop = Noise(1.0f);
    // All but one voice loop; the frame's one-shot takes the last.
    for (int i = 0; i + 1 < count; ++i) {
      PlayRequest r;
      r.sound = loop;
      r.loop = true;
      r.spatial = true;
      r.position = engine::Vector3(static_cast<float>(i % 8) * 10.0f, 0.0f, static_cast<float>(i / 8) * 10.0f);
      mixer.Play(r);
    }
    hit.sound = Noise(0.2f);
    for (int i = 0; i < 4; ++i) OneFrame();  // warm: every sound once on the device
    return true;
  }
  void OneFrame() {
    x += 0.01f;
    mixer.SetListener(engine::Vector3(x, 5.0f, 0.0f), engine::Vector3(0, 0, 1), engine::Vector3(0, 1, 0));
    if (voices > 0) {
      mixer.Stop(lastHit);
      lastHit = mixer.Play(hit);
    }
    mixer.Update(1.0f / 60.0f);
  }
  double Batch() {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) OneFrame();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  }
};

void Frame(benchmark::State& state, bool withDevice) {
  Bed full, floor;
  std::string why;
  if (!full.Fill(kVoices, withDevice, why) || !floor.Fill(0, withDevice, why)) {
    state.SkipWithError(("no OpenAL device: " + why).c_str());
    return;
  }
  double fullNs = 0, floorNs = 0;
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    fullNs += full.Batch();
    allocs += bench::AllocationCount() - before;
    floorNs += floor.Batch();
    frames += kBatch;
  }
  const double n = static_cast<double>(frames);
  state.counters["playing"] = full.mixer.playingCount();
  state.counters["frame_ns"] = fullNs / n;
  state.counters["floor_ns"] = floorNs / n;
  state.counters["per_voice_ns"] = (fullNs - floorNs) / n / kVoices;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}

void BM_MixerFrame32VoicesSilent(benchmark::State& state) { Frame(state, false); }
void BM_MixerFrame32VoicesOpenAl(benchmark::State& state) { Frame(state, true); }

BENCHMARK(BM_MixerFrame32VoicesSilent);
BENCHMARK(BM_MixerFrame32VoicesOpenAl);

}  // namespace

BENCHMARK_MAIN();
