/*
 * Checks playback as game code sees it: sources are given clips, the engine is stepped by frames,
 * and position and state are read back from the source. With no output device, positions follow
 * from the stepped time alone; RunFrames adds 1/60 s a frame, or 800 samples at 48 kHz. The last
 * two tests cover the fall back to silent playback when no device is available, and clips loaded
 * from WAV files on worker threads.
 */
#include "kelvo/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/Tone.h"
#include "engine/audio/WavBytes.h"
#include "kelvo/audio/AudioClipLoader.h"
#include "kelvo/audio/AudioSystem.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "support/LogCapture.h"

namespace kelvo::audio {
namespace {

constexpr int kRate = 48000;

class AudioSourceTest : public testing::Test {
 protected:
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetLoop(loop);
    return *s;
  }

  // Built anew for each test, since gtest makes a fresh fixture each time, so no clock time
  // carries over.
  Engine engine;
};

TEST_F(AudioSourceTest, HeadlessPlaybackFollowsTheFrameClock) {
  EXPECT_TRUE(engine.Module<AudioSystem>().IsHeadless());
  AudioSource& once = MakeSource(test::SineClip(440, kRate, kRate / 10));   // 0.1 s
  AudioSource& loop = MakeSource(test::SineClip(440, kRate, kRate), true);  // 1 s
  once.Play();
  loop.Play();
  EXPECT_TRUE(once.IsPlaying());
  engine.RunFrames(3);
  EXPECT_NEAR(once.Time(), 0.05f, 1e-4);
  EXPECT_TRUE(once.HasAdvanced());
  engine.RunFrames(3);  // 0.1 s: the end
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_EQ(once.TimeSamples(), 0);
  engine.RunFrames(84);  // 1.5 s in all
  EXPECT_TRUE(loop.IsPlaying());
  // After 90 frames, or 1.5 s, the 1 s clip has wrapped once and is 0.5 s into its second pass.
  EXPECT_NEAR(loop.Time(), 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, OneShotShorterThanAFrameIsSeenToHavePlayed) {
  AudioSource& s = MakeSource(test::SineClip(440, kRate, 100));  // 2 ms
  s.Play();
  // One frame covers 800 samples, so the 100-sample clip begins and ends within it. IsPlaying
  // alone could not tell this from never having started; HasAdvanced keeps the difference until
  // Stop.
  engine.Step(1.f / 60.f);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(s.HasAdvanced());
  s.Stop();
  EXPECT_FALSE(s.HasAdvanced());
}

TEST_F(AudioSourceTest, PositionCanBeSetBeforeAndDuringPlayback) {
  AudioSource& s = MakeSource(test::SineClip(440, kRate, kRate));
  s.SetTime(0.25f);
  s.Play();
  engine.RunFrames(6);
  EXPECT_NEAR(s.Time(), 0.35f, 1e-4);
  s.SetTimeSamples(kRate / 2);
  EXPECT_EQ(s.TimeSamples(), kRate / 2);
  engine.RunFrames(6);
  EXPECT_NEAR(s.Time(), 0.6f, 1e-4);
  s.Pause();
  engine.RunFrames(6);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_NEAR(s.Time(), 0.6f, 1e-4);
  s.UnPause();
  engine.RunFrames(6);
  EXPECT_NEAR(s.Time(), 0.7f, 1e-4);
  s.Play();  // while playing: from the start
  EXPECT_EQ(s.TimeSamples(), 0);
}

TEST_F(AudioSourceTest, DeviceResetStopsPlayingSources) {
  AudioSource& loop = MakeSource(test::SineClip(440, kRate, kRate), true);
  loop.Play();
  engine.RunFrames(10);
  AudioSystem& audio = engine.Module<AudioSystem>();
  EXPECT_TRUE(audio.Reset(audio.Config()));
  EXPECT_FALSE(loop.IsPlaying());
  // The reset also rewinds, so the 0.6 s below comes from the new seek to 0.5 s plus six frames.
  EXPECT_EQ(loop.TimeSamples(), 0);
  loop.SetTime(0.5f);
  loop.Play();
  engine.RunFrames(6);
  EXPECT_NEAR(loop.Time(), 0.6f, 1e-4);
}

TEST(AudioSystemFallback, NoOutputDevicePlaysSilentlyWithOneWarning) {
  // Set before the engine exists, as is the log capture, so both are in place whenever the audio
  // system picks its output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const testing_support::LogCapture log(LogLevel::Warning);
  EngineConfig config;
  config.headless = false;
  Engine engine(config);
  AudioSystem& audio = engine.Module<AudioSystem>();
  EXPECT_TRUE(audio.IsHeadless());
  EXPECT_FALSE(audio.Reset(audio.Config()));
  // The count spans both the engine start and the failed Reset, so the second failure must not
  // warn again.
  EXPECT_EQ(log.Count(LogLevel::Warning, "audio: "), 1);
  auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  s->SetClip(test::SineClip(440, kRate, 1000));
  s->Play();
  engine.Step(0.1f);
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioClipLoading, AsyncLoadThroughResourcesConvertsToTheOutputRate) {
  const auto dir = std::filesystem::temp_directory_path() / "kelvo_audio_clip_test";
  std::filesystem::create_directories(dir / "Sounds");
  auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // a load starts.
    std::ofstream(dir / "Sounds" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  const std::vector<int> values(2205, 1000);  // 0.1 s at 22050 Hz
  write("tone.wav", test::WavBytes::Make(1, 1, 22050, 16, test::WavBytes::Pcm16(values)));
  write("text.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!'});
  EngineConfig config;
  config.assetsDir = dir.string();
  Engine engine(config);
  auto ok = AudioClipLoader::LoadAsync("Sounds/tone");
  auto bad = AudioClipLoader::LoadAsync("Sounds/text");
  auto missing = AudioClipLoader::LoadAsync("Sounds/missing");
  // Each round lets the workers go idle and then steps the engine, as a load may need both to
  // finish. The cap of 100 rounds ends the loop if one never reports done.
  for (int i = 0; i < 100 && !(ok.IsDone() && bad.IsDone() && missing.IsDone()); ++i) {
    engine.Workers().WaitIdle();
    engine.Step(1.f / 60.f);
  }
  ASSERT_TRUE(ok.Asset()) << ok.Error();
  EXPECT_EQ(ok.Asset()->Frequency(), kRate);
  // 2205 samples at 22050 Hz last 0.1 s, which is 4800 samples at 48 kHz.
  EXPECT_EQ(ok.Asset()->SampleCount(), 4800);
  EXPECT_EQ(ok.Asset()->Name(), "tone");
  EXPECT_TRUE(bad.IsDone());
  EXPECT_EQ(bad.Asset(), nullptr);
  EXPECT_NE(bad.Error().find("not a RIFF/WAVE file"), std::string::npos) << bad.Error();
  EXPECT_TRUE(missing.IsDone());
  EXPECT_EQ(missing.Asset(), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvo::audio
