// The sound manager over the engine's real resources and audio module.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/hypercasual/sound/Channel.h"
#include "framework/hypercasual/sound/SoundManager.h"
#include "framework/sound/SoundTestFixture.h"
#include "kelvo/audio/AudioClip.h"
#include "kelvo/audio/WavEncoder.h"
#include "kelvo/core/Engine.h"

namespace Orvik::HyperCasual::sound_test {
namespace {

// Creates the parent folders first, since an output stream does not make them.
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

/// A mono 16-bit WAV of `frames` silent frames at 22050 Hz.
std::string SilentWav(std::uint32_t frames) {
  const std::vector<std::int16_t> silence(frames, 0);
  const std::vector<std::uint8_t> bytes = kelvo::audio::EncodeWavPcm16(silence, 1, 22050);
  return std::string(bytes.begin(), bytes.end());
}

// Runs four names through loading: a good clip, a truncated one, a file of another type and one
// that does not exist. The files are written before the engine is built on their folder.
TEST(SoundAssets, ClipsLoadFromTheSoundFolderAndBadOnesFailOnce) {
  const auto dir = std::filesystem::temp_directory_path() / "orvik_sound_assets_test";
  std::filesystem::remove_all(dir);
  WriteFile(dir / "Sounds/click.wav", SilentWav(2205));                  // 0.1 s
  // The samples alone would take 2205 × 2 = 4410 bytes, so 100 bytes end far too early.
  WriteFile(dir / "Sounds/broken.wav", SilentWav(2205).substr(0, 100));  // truncated
  WriteFile(dir / "Sounds/notes.json", "{}");
  kelvo::EngineConfig config;
  config.assetsDir = dir.string();
  kelvo::Engine engine(config);
  auto* sm = kelvo::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
  sm->ManualStart();
  testing_support::LogCapture exceptions(kelvo::LogLevel::Exception);
  const int click = sm->PlaySe("click");
  sm->PlaySe("broken");
  sm->PlaySe("notes");
  sm->PlaySe("absent");
  // Loads finish on workers and reach the manager through an engine step followed by its own
  // update, hence the order in the loop. Thirty frames bound the wait.
  for (int i = 0; i < 30 && sm->IsAnyClipLoading({"click", "broken", "notes", "absent"}); ++i) {
    engine.Workers().WaitIdle();
    engine.Step(1.f / 60.f);
    sm->ManualUpdate(1.f / 60.f);
  }
  EXPECT_TRUE(sm->SeChannels()[click]->Playing());
  std::vector<std::string> messages = exceptions.Messages();
  // Sorted because the order in which the loads fail is not part of the test.
  std::sort(messages.begin(), messages.end());
  // A text file at a sound's path is there, but not as a clip.
  EXPECT_EQ(messages, (std::vector<std::string>{"can't load asset name=absent",
                                                "can't load asset name=broken",
                                                "the asset is not AudioClip type=TextAsset"}));
  // Twelve frames are 0.2 s, twice the length of the clip.
  for (int i = 0; i < 12; ++i) {
    engine.Step(1.f / 60.f);
    sm->ManualUpdate(1.f / 60.f);
  }
  EXPECT_FALSE(sm->SeChannels()[click]->Busy());  // 0.1 s: ended
  // A clip known to have failed is still given a channel, but it must not log again: the count
  // below stays at three.
  EXPECT_EQ(sm->PlaySe("absent"), 0);
  engine.Step(1.f / 60.f);
  sm->ManualUpdate(1.f / 60.f);
  EXPECT_EQ(exceptions.Count(kelvo::LogLevel::Exception), 3);
  std::filesystem::remove_all(dir);
}

// Reads the sound files in the default assets folder directly, without an engine or manager, so a
// missing or unreadable one fails here by name.
TEST(SoundAssets, EveryGameSoundIsAShortClipAndTheMusicLoopsSeamlessly) {
  const std::string folder = std::string(KELVO_DEFAULT_ASSETS_DIR) + "/Sounds/";
  const char* effects[] = {"tape_1",       "tape_2",       "tape_3",  "tape_4",
                           "tape_in",      "box_complete", "box_out", "level_complete",
                           "level_failed", "popup_open",   "click"};
  for (const char* name : effects) {
    SCOPED_TRACE(name);
    std::string error;
    auto clip = kelvo::audio::AudioClip::LoadWavFile(folder + name + ".wav", name, 48000, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GT(clip->Length(), 0.03f);
    EXPECT_LT(clip->Length(), 2.f);
  }
  std::string error;
  auto music =
      kelvo::audio::AudioClip::LoadWavFile(folder + "bgm_main.wav", "bgm_main", 48000, error);
  ASSERT_TRUE(music) << error;
  EXPECT_GT(music->Length(), 4.f);
  const std::vector<float>& s = *music->Data();
  // When the music loops, its last sample is followed by its first, and a large jump there would
  // be heard as a click. Going back two samples compares the same channel if the data is
  // interleaved stereo.
  EXPECT_LT(std::abs(s[s.size() - 2] - s[0]), 0.02f);  // the wrap is no louder than a step
}

}  // namespace
}  // namespace Orvik::HyperCasual::sound_test
