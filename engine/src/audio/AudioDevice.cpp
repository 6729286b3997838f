/*
 * Carries voice commands to the mixer and voice statuses back through two lists under one mutex.
 * Submit and Collect are the caller's side; a device runs TakeCommands before mixing and Publish
 * after it.
 */
#include "kelvo/audio/AudioDevice.h"

namespace kelvo::audio {

AudioDevice::AudioDevice(int sampleRate) : mixer_(sampleRate), sampleRate_(mixer_.SampleRate()) {
  published_.reserve(Mixer::kVoiceRoom);
  statusWork_.reserve(Mixer::kVoiceRoom);
}

void AudioDevice::Submit(std::vector<VoiceCommand>& commands) {
  if (commands.empty())
    return;
  std::lock_guard lock(mutex_);
  for (VoiceCommand& c : commands)
    inbox_.push_back(std::move(c));
  commands.clear();
}

void AudioDevice::Collect(std::vector<VoiceStatus>& out) {
  std::lock_guard lock(mutex_);
  out.reserve(published_.capacity());  // room for every voice, as in the published list
  out = published_;
}

void AudioDevice::TakeCommands() {
  {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short: commands are applied outside it, and the inbox receives the
    // emptied list.
    taken_.swap(inbox_);
  }
  for (const VoiceCommand& c : taken_)
    mixer_.Apply(c);
  taken_.clear();
}

void AudioDevice::Publish() {
  statusWork_.clear();
  mixer_.CollectStatus(statusWork_);
  std::lock_guard lock(mutex_);
  published_.swap(statusWork_);
}

}  // namespace kelvo::audio
