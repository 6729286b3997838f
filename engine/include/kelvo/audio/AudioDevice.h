#pragma once
// An output device: owns a Mixer on its mixing side. The main thread hands it commands and reads
// back statuses; the two sides meet only through two short locked swaps, so mixing itself never
// holds the lock the main thread waits on.

#include <mutex>
#include <vector>

#include "kelvo/audio/Mixer.h"
#include "kelvo/audio/Voice.h"

namespace kelvo::audio {

class AudioDevice {
 public:
  explicit AudioDevice(int sampleRate);
  virtual ~AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True for the device whose positions advance with the frame clock.
  virtual bool IsHeadless() const = 0;
  /// Output rate in Hz.
  int SampleRate() const { return sampleRate_; }
  /// Main thread: queues `commands` for the mixing side (the vector is emptied).
  void Submit(std::vector<VoiceCommand>& commands);
  /// Main thread: replaces `out` with the statuses published by the last mix.
  void Collect(std::vector<VoiceStatus>& out);
  /// Main thread, once a frame: the headless device mixes `seconds` of output here; a real
  /// device mixes on its own thread and ignores this.
  virtual void Advance(double seconds) { (void)seconds; }

 protected:
  /// Mixing side: applies the commands submitted so far.
  void TakeCommands();
  /// Mixing side: publishes every voice's status.
  void Publish();

  Mixer mixer_;

 private:
  int sampleRate_;
  std::mutex mutex_;
  std::vector<VoiceCommand> inbox_;      // guarded by mutex_
  std::vector<VoiceStatus> published_;   // guarded by mutex_
  std::vector<VoiceCommand> taken_;      // mixing side only
  std::vector<VoiceStatus> statusWork_;  // mixing side only
};

}  // namespace kelvo::audio
