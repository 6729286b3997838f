// Mixing cost: 16 looping voices at varied pitch into 48 kHz stereo device buffers.
// "realtime" is seconds of audio mixed per second of CPU: the real-time factor on one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "kelvo/audio/Mixer.h"

namespace {

constexpr int kRate = 48000;

std::shared_ptr<kelvo::audio::AudioClip> Tone(double hz, double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * hz * i / kRate));
    s[2 * i] = v;
    s[2 * i + 1] = -v;
  }
  return std::make_shared<kelvo::audio::AudioClip>("tone", std::move(s), kRate);
}

void BM_Mix16Voices(benchmark::State& state) {
  const int bufferFrames = static_cast<int>(state.range(0));
  kelvo::audio::Mixer mixer(kRate);
  std::vector<std::shared_ptr<kelvo::audio::AudioClip>> clips;
  for (int v = 0; v < 16; ++v) {
    clips.push_back(Tone(220.0 + 37.0 * v, 0.5 + 0.1 * v));
    kelvo::audio::VoiceCommand c;
    c.slot = v;
    c.serial = static_cast<std::uint64_t>(v + 1);
    c.samples = clips.back()->Data();
    c.frames = clips.back()->SampleCount();
    c.clipRate = kRate;
    c.playing = true;
    c.loop = true;  // every voice sounds for the whole run
    c.pitch = 0.8f + 0.4f * static_cast<float>(v) / 15.f;
    c.gain = 0.5f;
    mixer.Apply(c);
  }
  std::vector<float> out(static_cast<std::size_t>(bufferFrames) * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), bufferFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * bufferFrames / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix16Voices)->Arg(256)->Arg(1024)->Arg(4096);

}  // namespace
