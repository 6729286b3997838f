#pragma once
// The SDL2 output device: float stereo, mixed on SDL's callback thread.

#include <cstdint>
#include <memory>
#include <string>

#include "kelvo/audio/AudioConfig.h"
#include "kelvo/audio/AudioDevice.h"

namespace kelvo::audio {

class SdlAudioDevice final : public AudioDevice {
 public:
  /// Opens the default output with `config`; nullptr with `error` when there is no usable
  /// output (no audio subsystem, the dummy or disk driver, no device).
  [[nodiscard]] static std::unique_ptr<SdlAudioDevice> Open(const AudioConfig& config,
                                                            std::string& error);
  ~SdlAudioDevice() override;

  bool IsHeadless() const override { return false; }

 private:
  SdlAudioDevice(int sampleRate, bool ownsSubsystem);
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
};

}  // namespace kelvo::audio
