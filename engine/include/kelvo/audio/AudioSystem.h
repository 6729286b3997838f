#pragma once
// The audio engine module (Engine::Module<AudioSystem>()): the output device and the voices of
// every AudioSource.
//
// Device choice: headless engines use the headless device (positions advance with the frame
// steps). Windowed engines open the SDL device; when there is none (no audio subsystem, the dummy
// driver, no output) or a reset cannot reopen it, they fall back to the headless device with one
// warning, so playback still ends and loops still wrap, silently.
//
// Each frame, before input: commands of changed sources go to the device, the headless device
// advances by the frame's unscaled step, and the positions the device published are read back
// into the sources. At the end of the frame the commands made during it are sent again, so a
// real device starts new sounds without waiting for the next frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "kelvo/audio/AudioConfig.h"
#include "kelvo/audio/AudioDevice.h"
#include "kelvo/core/Engine.h"

namespace kelvo::audio {

class AudioSource;

class AudioSystem final : public EngineModule {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  /// The module of the current engine (created on first use), or nullptr without an engine.
  static AudioSystem* Current();

  /// The output configuration in force.
  const AudioConfig& Config() const { return config_; }
  /// Re-applies `config`, restarting the output device: every playing source stops, as on a
  /// real device reset. False when the device could not be reopened (the headless device
  /// then plays on).
  bool Reset(const AudioConfig& config);
  /// True while the headless device is in use.
  bool IsHeadless() const { return device_->IsHeadless(); }
  /// Output rate in Hz; clips are converted to it on load.
  int SampleRate() const { return device_->SampleRate(); }
  AudioDevice& Device() { return *device_; }
  /// Replaces the output device (tests, tools); playing sources stop as on a reset.
  void UseDevice(std::unique_ptr<AudioDevice> device);

  /// Sends changes, advances a headless device by `seconds` and reads positions back. The
  /// frame hook calls it with the unscaled frame step.
  void Sync(double seconds);
  /// Sends the changes made since the last call to the device.
  void Flush();

  // For AudioSource.
  int Register(AudioSource& source);
  void Unregister(int slot);
  void MarkChanged(int slot);
  std::uint64_t NextSerial() { return ++serial_; }

 private:
  /// Opens the device for `config_`; false (after the one warning) when falling back.
  [[nodiscard]] bool OpenDevice();
  /// Stops every source, then `open` replaces the device and the sources' state is resent.
  template <class Open>
  bool Restart(Open open);

  Engine& engine_;
  AudioConfig config_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;  // by slot; nullptr for a free slot
  std::vector<int> freeSlots_;
  std::vector<int> changed_;
  std::vector<VoiceCommand> commands_;
  std::vector<VoiceStatus> statuses_;
  std::uint64_t serial_ = 0;
  Engine::HookId syncHook_ = 0;
  Engine::HookId flushHook_ = 0;
  bool warnedFallback_ = false;
};

}  // namespace kelvo::audio

namespace kelvo {
/// The earlier spelling, kept while callers move to kelvo::audio::AudioSystem.
using audio::AudioSystem;
}  // namespace kelvo
