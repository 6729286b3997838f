/*
 * Keeps the audio sources and the output device in step through one hook in the Input phase and
 * one at the end of the frame. Sources register into slots and mark them when they change; Flush
 * turns marked slots into commands, while Sync flushes, advances the device and hands its statuses
 * back to the sources. The slot number is also the mixer's voice index. Replacing the device stops
 * the sources first and then sends all their states, since a new mixer knows no voices.
 */
#include "kelvo/audio/AudioSystem.h"

#include "kelvo/audio/AudioClipLoader.h"
#include "kelvo/audio/AudioSource.h"
#include "kelvo/audio/HeadlessAudioDevice.h"
#include "kelvo/audio/SdlAudioDevice.h"
#include "kelvo/core/Log.h"

namespace kelvo::audio {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  statuses_.reserve(Mixer::kVoiceRoom);
  static_cast<void>(OpenDevice());  // a failed open has warned and fallen back to no output
  syncHook_ = engine_.AddHook(
      Phase::Input, [this] { Sync(engine_.Time().UnscaledDeltaTime()); }, -1000);
  flushHook_ = engine_.AddHook(
      Phase::EndOfFrame, [this] { Flush(); }, 1000);
}

AudioSystem::~AudioSystem() {
  engine_.RemoveHook(syncHook_);
  engine_.RemoveHook(flushHook_);
  // Sources may outlive the system, and their destructors would otherwise call Unregister on a
  // dead object.
  for (AudioSource* s : sources_) {
    if (s)
      s->Detach();
  }
}

AudioSystem* AudioSystem::Current() {
  Engine* e = Engine::Current();
  return e ? &e->Module<AudioSystem>() : nullptr;
}

bool AudioSystem::OpenDevice() {
  device_.reset();  // a real device must close before another opens
  bool opened = true;
  if (engine_.Config().headless) {
    device_ = std::make_unique<HeadlessAudioDevice>(config_.sampleRate);
  } else {
    std::string error;
    device_ = SdlAudioDevice::Open(config_, error);
    if (!device_) {
      opened = false;
      device_ = std::make_unique<HeadlessAudioDevice>(config_.sampleRate);
      // Warns once per system, so repeated resets without a usable output do not fill the log.
      if (!warnedFallback_) {
        warnedFallback_ = true;
        Log::Warning("audio: " + error + "; playing silently");
      }
    }
  }
  // Clips are resampled while loading, so the loader must learn the rate of the device now in use.
  AudioClipLoader::Register(device_->SampleRate());
  return opened;
}

template <class Open>
bool AudioSystem::Restart(Open open) {
  for (AudioSource* s : sources_) {
    if (s)
      s->OnDeviceReset();
  }
  commands_.clear();
  const bool opened = open();
  // The new device knows no voice yet: send every source's (stopped) state.
  changed_.clear();
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (sources_[i])
      changed_.push_back(static_cast<int>(i));
  }
  Flush();
  return opened;
}

bool AudioSystem::Reset(const AudioConfig& config) {
  config_ = config;
  return Restart([this] { return OpenDevice(); });
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
  if (!device)
    return;
  Restart([this, &device] {
    device_ = std::move(device);
    AudioClipLoader::Register(device_->SampleRate());
    return true;
  });
}

void AudioSystem::Flush() {
  for (int slot : changed_) {
    if (AudioSource* s = sources_[slot]) {
      commands_.push_back(s->MakeCommand(slot));
    } else {
      VoiceCommand release;  // a freed slot: silence it and drop its samples
      release.slot = slot;
      // The mixer keeps samples and playing state while the serial is unchanged, so a release
      // needs a fresh one.
      release.serial = NextSerial();
      commands_.push_back(std::move(release));
    }
  }
  changed_.clear();
  device_->Submit(commands_);
}

void AudioSystem::Sync(double seconds) {
  Flush();
  device_->Advance(seconds);
  device_->Collect(statuses_);
  for (const VoiceStatus& st : statuses_) {
    if (st.slot >= 0 && static_cast<std::size_t>(st.slot) < sources_.size()) {
      if (AudioSource* s = sources_[st.slot])
        s->ApplyStatus(st);
    }
  }
}

int AudioSystem::Register(AudioSource& source) {
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    sources_[slot] = &source;
  } else {
    slot = static_cast<int>(sources_.size());
    sources_.push_back(&source);
  }
  return slot;
}

void AudioSystem::Unregister(int slot) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= sources_.size() || !sources_[slot])
    return;
  sources_[slot] = nullptr;
  freeSlots_.push_back(slot);
  // Flush finds the slot empty and sends a release. If a new source takes the slot before that,
  // the command describes the new source instead.
  MarkChanged(slot);
}

void AudioSystem::MarkChanged(int slot) {
  // Lists a slot once however often it changes: ten setter calls before a flush give one command
  // with the latest values.
  for (int s : changed_) {
    if (s == slot)
      return;
  }
  changed_.push_back(slot);
}

}  // namespace kelvo::audio
