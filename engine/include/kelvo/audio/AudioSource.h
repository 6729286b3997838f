#pragma once
// A component that plays one AudioClip at a time: linear volume, pitch (resampling factor), loop,
// and a playback position that can be read and set.
//
// Play() starts from the current position (0 after Stop or after a one-shot has ended); on a
// source that is already playing it restarts from the beginning. Positions read back from the
// device once a frame; what the main thread sets is seen at once. A source remembers whether its
// position has advanced since it was started, so a one-shot that ended within a single buffer or
// frame is still seen to have started. Disabling the component or deactivating its object stops it.

#include <cstdint>
#include <memory>

#include "kelvo/audio/AudioClip.h"
#include "kelvo/audio/Voice.h"
#include "kelvo/core/Component.h"

namespace kelvo::audio {

class AudioSystem;

class AudioSource : public Component {
  KELVO_COMPONENT(AudioSource, Component)

  AudioSource() = default;
  /// Copies the settings (clip, volume, pitch, loop), not the playback.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  /// Registers "AudioSource" for prefabs: clip (an asset path), volume, pitch, loop.
  static void RegisterType();

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  /// Sets the clip; a playing source stops.
  void SetClip(std::shared_ptr<AudioClip> clip);
  /// Linear gain in [0, 1]; a non-finite value is silence.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  /// Playback speed factor in [0, 8] (1 = normal); a non-finite value means 1.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);

  /// Starts playback (see the header comment). Without a clip nothing happens.
  void Play();
  /// Stops and rewinds to 0.
  void Stop();
  /// Holds playback at its position; UnPause continues from there.
  void Pause();
  void UnPause();
  bool IsPlaying() const { return playing_; }
  bool IsPaused() const { return paused_; }
  /// The position has moved since the last Play (or a one-shot has played to its end).
  bool HasAdvanced() const { return advanced_; }

  /// Playback position in seconds.
  float Time() const;
  /// Moves playback to `seconds` (clamped to the clip).
  void SetTime(float seconds);
  /// Playback position in frames of the clip.
  std::int64_t TimeSamples() const { return static_cast<std::int64_t>(position_); }
  void SetTimeSamples(std::int64_t frames);

  // For AudioSystem.
  VoiceCommand MakeCommand(int slot) const;
  void ApplyStatus(const VoiceStatus& status);
  /// The device was reset: playback stops as after Stop.
  void OnDeviceReset();
  /// The module is going away: forget it.
  void Detach() {
    system_ = nullptr;
    slot_ = -1;
  }

 protected:
  void OnDisable() override;

 private:
  /// Playback restarted, stopped or moved: a new serial.
  void Restarted();
  /// Only volume, pitch or loop changed.
  void Changed();
  bool EnsureRegistered();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.f;
  float pitch_ = 1.f;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool advanced_ = false;
  double position_ = 0.0;
  std::uint64_t serial_ = 0;
  AudioSystem* system_ = nullptr;
  int slot_ = -1;
};

}  // namespace kelvo::audio
