/*
 * Drives the mixer directly, with no engine or device: a VoiceCommand is applied to a slot, audio
 * is rendered or merely advanced, and the samples or the collected VoiceStatus are checked. The
 * serial decides how a command is taken: a new one starts or moves the voice, while a repeated one
 * leaves its position alone. Expected levels rest on the test tone, a sine of amplitude 0.5, and
 * expected positions count frames of the clip.
 */
#include "kelvo/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/Tone.h"

namespace kelvo::audio {
namespace {

constexpr int kRate = 48000;

// Commands built with the default serial count as the same playback, so a seek on a running voice
// needs another serial.
VoiceCommand PlayCommand(const std::shared_ptr<AudioClip>& clip, float gain, float pitch, bool loop,
                         std::uint64_t serial = 1) {
  VoiceCommand c;
  c.slot = 0;
  c.serial = serial;
  c.samples = clip->Data();
  c.frames = clip->SampleCount();
  c.clipRate = clip->Frequency();
  c.playing = true;
  c.loop = loop;
  c.pitch = pitch;
  c.gain = gain;
  return c;
}

std::vector<float> RenderFrames(Mixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  for (int at = 0; at < frames; at += 512) {  // in device-sized buffers
    // The last buffer may be shorter: 20000 frames end with one of 32.
    m.Render(out.data() + 2 * at, std::min(512, frames - at));
  }
  return out;
}

TEST(Mixer, GainScalesRmsAndNonFiniteGainIsSilence) {
  struct Case {
    float gain;
    double expectedRatio;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {{1.f, 1.0},
                                   {0.5f, 0.5},
                                   {0.1f, 0.1},
                                   {0.f, 0.0},
                                   {-1.f, 0.0},
                                   {inf, 0.0},
                                   {std::numeric_limits<float>::quiet_NaN(), 0.0}};
  auto clip = test::SineClip(441, kRate, kRate);
  // The RMS of a sine is its amplitude over the square root of two. Half a second at 441 Hz is
  // 220.5 cycles, a whole number of half cycles, so no partial one skews the measurement.
  const double reference = 0.5 / std::sqrt(2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    Mixer m(kRate);
    m.Apply(PlayCommand(clip, c.gain, 1.f, false));
    std::vector<float> out = RenderFrames(m, kRate / 2);
    for (float v : out)
      ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(test::Rms(out) / reference, c.expectedRatio, 1e-3);
  }
}

TEST(Mixer, PitchResamplesFrequencyAndLength) {
  struct Case {
    float pitch;
    int clipRate;
    double toneHz;   // in the clip's own time base
    double heardHz;  // at the output
  };
  const std::vector<Case> cases = {
      {1.f, kRate, 441, 441},   {2.f, kRate, 441, 882}, {0.5f, kRate, 441, 220.5},
      {1.25f, kRate, 400, 500}, {1.f, 24000, 441, 441},  // a clip at another rate keeps its speed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " rate " << c.clipRate);
    // A long clip: one second of output never reaches its end.
    auto clip = test::SineClip(c.toneHz, c.clipRate, c.clipRate * 4);
    Mixer m(kRate);
    m.Apply(PlayCommand(clip, 1.f, c.pitch, false));
    std::vector<float> out = RenderFrames(m, kRate);
    // A sine crosses zero twice a cycle, so one second gives twice the frequency: 441 Hz at pitch
    // 2 should give 1764 crossings.
    EXPECT_NEAR(test::ZeroCrossings(out), 2 * c.heardHz, 2);
  }
  for (float pitch : {0.5f, 1.f, 2.f, 3.f}) {
    SCOPED_TRACE(pitch);
    auto clip = test::SineClip(1000, kRate, 4800);
    Mixer m(kRate);
    m.Apply(PlayCommand(clip, 1.f, pitch, false));
    std::vector<float> out = RenderFrames(m, 20000);
    int lastSound = -1;
    for (int i = 0; i < 20000; ++i) {
      if (out[2 * i] != 0.f)
        lastSound = i;
    }
    // Pitch 3 uses up the 4800 frames in 1600 of output and pitch 0.5 in 9600. Both fit in the
    // 20000 rendered, so the voice must also have ended.
    EXPECT_NEAR(lastSound, 4800 / pitch, 2);
    EXPECT_EQ(m.PlayingCount(), 0);
  }
}

TEST(Mixer, LoopWrapsAndOneShotEndsInRenderAndAdvance) {
  auto clip = test::SineClip(1000, kRate, 1000);
  for (bool render : {true, false}) {
    SCOPED_TRACE(render ? "render" : "advance");
    Mixer m(kRate);
    m.Apply(PlayCommand(clip, 1.f, 1.f, true));
    VoiceCommand once = PlayCommand(clip, 1.f, 1.f, false);
    once.slot = 1;
    m.Apply(once);
    if (render) {
      RenderFrames(m, 2500);
    } else {
      m.Advance(2500);
    }
    std::vector<VoiceStatus> st;
    m.CollectStatus(st);
    ASSERT_EQ(st.size(), 2u);
    EXPECT_TRUE(st[0].playing);
    // 2500 frames through a 1000-frame loop wrap twice and stop at 500.
    EXPECT_NEAR(st[0].position, 500.0, 1e-6);
    EXPECT_FALSE(st[1].playing);
    EXPECT_TRUE(st[1].advanced);  // it ended inside the block, but it did play
    EXPECT_EQ(st[1].position, 0.0);
  }
}

TEST(Mixer, SameSerialChangesOnlyVolumePitchAndLoop) {
  auto clip = test::SineClip(1000, kRate, 10000);
  Mixer m(kRate);
  m.Apply(PlayCommand(clip, 1.f, 1.f, false));
  m.Advance(100);
  VoiceCommand quieter = PlayCommand(clip, 0.5f, 1.f, false);
  quieter.position = 0.0;  // ignored: same serial
  m.Apply(quieter);
  m.Advance(100);
  std::vector<VoiceStatus> st;
  m.CollectStatus(st);
  // 100 + 100: had the repeated serial applied position 0, this would be 100.
  EXPECT_NEAR(st[0].position, 200.0, 1e-9);
  VoiceCommand seek = PlayCommand(clip, 0.5f, 1.f, false, 2);
  seek.position = 5000.0;
  m.Apply(seek);
  // Emptied so that st[0] can only be the report made after the seek.
  st.clear();
  m.CollectStatus(st);
  EXPECT_NEAR(st[0].position, 5000.0, 1e-9);
  EXPECT_FALSE(st[0].advanced);
}

TEST(Mixer, VoiceKeepsItsSamplesAfterTheClipIsGone) {
  auto clip = test::SineClip(441, kRate, kRate / 10);
  // A weak_ptr watches the buffer without keeping it alive, so it expires when the last owner lets
  // go.
  std::weak_ptr<const std::vector<float>> samples = clip->Data();
  Mixer m(kRate);
  m.Apply(PlayCommand(clip, 1.f, 1.f, false));
  clip.reset();  // unloaded by its owner while the voice plays
  EXPECT_FALSE(samples.expired());
  std::vector<float> out = RenderFrames(m, kRate / 10);
  EXPECT_NEAR(test::Rms(out), 0.5 / std::sqrt(2.0), 1e-3);
  VoiceCommand release;
  release.slot = 0;
  release.serial = 2;
  // This command sets no samples; once it is applied, nothing may own the old buffer.
  m.Apply(release);
  EXPECT_TRUE(samples.expired());
}

}  // namespace
}  // namespace kelvo::audio
