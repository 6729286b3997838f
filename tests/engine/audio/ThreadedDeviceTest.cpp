// The device contract across threads: a mixing thread like SDL's callback, the main thread
// sending commands and reading positions back. Run under the thread sanitizer to check it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/Tone.h"
#include "kelvo/audio/AudioDevice.h"
#include "kelvo/audio/AudioSource.h"
#include "kelvo/audio/AudioSystem.h"
#include "kelvo/core/GameObject.h"

namespace kelvo::audio {
namespace {

/// Mixes 256-frame buffers on its own thread, as fast as it can, the way a device callback does.
class ThreadedDevice final : public AudioDevice {
 public:
  ThreadedDevice() : AudioDevice(48000), thread_([this] { Loop(); }) {}
  ~ThreadedDevice() override {
    stop_ = true;
    thread_.join();
  }
  bool IsHeadless() const override { return false; }

 private:
  void Loop() {
    std::vector<float> buffer(512);
    while (!stop_) {
      TakeCommands();
      mixer_.Render(buffer.data(), 256);
      Publish();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

template <class Pred>
bool WaitFor(Engine& engine, Pred pred) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Step(1.f / 60.f);
  }
  return true;
}

TEST(ThreadedDevice, PositionsComeBackAndOneShotsEnd) {
  Engine engine;
  AudioSystem& audio = engine.Module<AudioSystem>();
  audio.UseDevice(std::make_unique<ThreadedDevice>());
  EXPECT_FALSE(audio.IsHeadless());
  auto* loop = GameObject::Create("Loop")->AddComponent<AudioSource>();
  auto* once = GameObject::Create("Once")->AddComponent<AudioSource>();
  loop->SetClip(test::SineClip(440, 48000, 4800));
  loop->SetLoop(true);
  once->SetClip(test::SineClip(440, 48000, 2400));
  loop->Play();
  once->Play();
  EXPECT_TRUE(WaitFor(engine, [&] { return !once->IsPlaying(); }));
  EXPECT_TRUE(once->HasAdvanced());
  EXPECT_TRUE(WaitFor(engine, [&] { return loop->Time() > 0.02f; }));
  for (int i = 0; i < 200; ++i) {  // churn: restarts, pitch and volume changes while mixing
    loop->SetPitch(0.5f + (i % 7) * 0.25f);
    loop->SetVolume((i % 5) * 0.25f);
    if (i % 3 == 0)
      once->Play();
    if (i % 11 == 0)
      loop->SetTime(0.05f);
    engine.Step(1.f / 60.f);
  }
  EXPECT_TRUE(loop->IsPlaying());
  loop->Stop();
  EXPECT_TRUE(WaitFor(engine, [&] { return !once->IsPlaying(); }));
  EXPECT_FALSE(loop->IsPlaying());
}

}  // namespace
}  // namespace kelvo::audio
