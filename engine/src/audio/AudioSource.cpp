/*
 * Holds the playback state of one sound and mirrors it to a voice of the audio device. Setters and
 * transport calls change the local fields and mark the source's slot; AudioSystem later calls
 * MakeCommand to send them, and ApplyStatus to bring the position and the end of play back. The
 * serial ties both directions together: a restart takes a new one, and a status that carries
 * another is ignored. A source registers at its first restart, so until then its changes stay
 * local.
 */
#include "kelvo/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "kelvo/audio/AudioSystem.h"
#include "kelvo/core/FieldCodec.h"

namespace kelvo::audio {

// Takes the clip and settings but neither slot nor serial, since two sources on one slot would
// fight over the same voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_) {}

AudioSource::~AudioSource() {
  if (system_)
    system_->Unregister(slot_);
}

void AudioSource::RegisterType() {
  TypeRegistry::Instance()
      .Register<AudioSource>("AudioSource")
      .Property("clip", &AudioSource::SetClip)
      .Property("volume", &AudioSource::SetVolume)
      .Property("pitch", &AudioSource::SetPitch)
      .Property("loop", &AudioSource::SetLoop);
}

bool AudioSource::EnsureRegistered() {
  if (system_)
    return true;
  system_ = AudioSystem::Current();
  if (!system_)
    return false;
  slot_ = system_->Register(*this);
  return true;
}

void AudioSource::Restarted() {
  if (!EnsureRegistered())
    return;
  // A new serial makes the mixer reload samples and position. Changed() keeps the old one, so
  // volume, pitch and loop can alter without a jump in the sound.
  serial_ = system_->NextSerial();
  system_->MarkChanged(slot_);
}

void AudioSource::Changed() {
  if (system_)
    system_->MarkChanged(slot_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_)
    return;
  const bool wasActive = playing_ || paused_;
  clip_ = std::move(clip);
  playing_ = paused_ = advanced_ = false;
  position_ = 0.0;
  if (wasActive)
    Restarted();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  Changed();
}

void AudioSource::SetPitch(float pitch) {
  // Pitch 0 is allowed: the voice counts as playing but its position stands still.
  pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.f, 8.f) : 1.f;
  Changed();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  Changed();
}

void AudioSource::Play() {
  if (!clip_ || clip_->SampleCount() <= 0)
    return;
  // Play on a playing source starts over; on a paused or stopped one it goes on from position_,
  // which SetTimeSamples may have set.
  if (playing_)
    position_ = 0.0;
  playing_ = true;
  paused_ = false;
  advanced_ = false;
  Restarted();
}

void AudioSource::Stop() {
  const bool wasActive = playing_ || paused_ || position_ != 0.0;
  playing_ = paused_ = advanced_ = false;
  position_ = 0.0;
  if (wasActive)
    Restarted();
}

void AudioSource::Pause() {
  if (!playing_)
    return;
  playing_ = false;
  paused_ = true;
  Restarted();
}

void AudioSource::UnPause() {
  if (!paused_)
    return;
  paused_ = false;
  playing_ = true;
  Restarted();
}

float AudioSource::Time() const {
  return clip_ && clip_->Frequency() > 0 ? static_cast<float>(position_ / clip_->Frequency()) : 0.f;
}

void AudioSource::SetTime(float seconds) {
  if (!clip_)
    return;
  SetTimeSamples(static_cast<std::int64_t>(
      std::isfinite(seconds) ? std::llround(seconds * static_cast<double>(clip_->Frequency()))
                             : 0));
}

void AudioSource::SetTimeSamples(std::int64_t frames) {
  if (!clip_)
    return;
  const std::int64_t n = clip_->SampleCount();
  // With 1000 frames the range is 0 to 999; an empty clip gives 0.
  position_ = static_cast<double>(std::clamp<std::int64_t>(frames, 0, n > 0 ? n - 1 : 0));
  if (playing_ || paused_)
    Restarted();  // a stopped source just remembers where to start
}

VoiceCommand AudioSource::MakeCommand(int slot) const {
  VoiceCommand c;
  c.slot = slot;
  c.serial = serial_;
  if (clip_) {
    c.samples = clip_->Data();
    c.frames = clip_->SampleCount();
    c.clipRate = clip_->Frequency();
  }
  c.position = position_;
  c.playing = playing_;
  c.loop = loop_;
  c.pitch = pitch_;
  c.gain = volume_;
  return c;
}

void AudioSource::ApplyStatus(const VoiceStatus& status) {
  if (status.serial != serial_)
    return;  // the device has not seen our latest change yet
  if (playing_) {
    position_ = status.position;
    if (status.advanced)
      advanced_ = true;
    if (!status.playing) {
      playing_ = false;  // a one-shot reached its end
      position_ = 0.0;
    }
  }
}

void AudioSource::OnDeviceReset() {
  if (!playing_ && !paused_)
    return;
  // The slot is not marked here, because AudioSystem::Restart marks every registered source once
  // the new device is in place.
  playing_ = paused_ = advanced_ = false;
  position_ = 0.0;
  serial_ = system_ ? system_->NextSerial() : serial_;
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace kelvo::audio
