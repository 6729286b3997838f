#pragma once
// One playback channel of the sound manager: an audio source on a scene object of its own, the
// clip it plays (holding one reference on it), its delay, fade and pause state.
//
// Idle → Requested (waiting for its delay and its clip) → Playing (maybe fading) → Idle.

#include <memory>
#include <optional>
#include <string>

#include "framework/hypercasual/sound/SoundManager.h"
#include "kelvo/audio/AudioSource.h"
#include "kelvo/core/GameObject.h"

namespace Orvik::HyperCasual {

class SoundManager::Channel {
 public:
  /// Makes the channel's object `name` under `parent` with its audio source.
  Channel(std::string name, kelvo::Transform& parent);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  /// The source has been started for the current request.
  bool Playing() const { return playing; }
  const std::shared_ptr<SoundManager::Clip>& GetClip() const { return clip; }
  /// The requested level in dB, at most 0.
  float BaseVolume() const { return baseVolume; }
  /// The level last applied to the source in dB (faded volume + modifier).
  float Volume() const { return volume; }
  /// Engine-clock seconds when a one-shot should end; the largest double for a loop.
  double EstimatedEndTime() const { return estimatedEndTime; }
  bool Busy() const { return playRequested || playing; }
  std::optional<std::string> ClipName() const;
  /// ClipName() == name, without copying the name.
  bool IsPlayingClip(const std::string& name) const;
  /// The source's playback position in seconds.
  float Time() const;
  bool Looping() const;
  kelvo::audio::AudioSource* Source() const { return source.Get(); }
  bool Paused() const { return paused; }
  float FadeSpeed() const { return fadeSpeed; }
  float FadedVolume() const { return fadedVolume; }
  float Delay() const { return delay; }
  bool ActuallyStarted() const { return actuallyStarted; }
  float LastTime() const { return lastTime; }

  void RequestPlay(std::shared_ptr<SoundManager::Clip> clip, float baseVolume, float volumeModifier,
                   bool loop, float pitch, float delay, float fadeDuration, bool startWithPaused,
                   float silenceDb, bool useNativeAudio);
  void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
  /// Fades linearly in dB from the base level to silence over `fadeDuration` s, then stops;
  /// 0 (or anything not giving a downward fade) stops at the next update.
  void Stop(float fadeDuration, float silenceDb);
  void StopImmediately();
  void EndPause() { paused = false; }
  void SetPitch(float pitch);
  /// Sets the channel's own level in dB.
  void SetVolume(float volume);
  void Dispose();

 private:
  void TryPlay(float deltaTime);
  void UpdateVolume(float volumeModifier);
  void TryResume();
  /// Sets the source's gain for a level in dB (a non-finite level is silence).
  void ApplyGain(float decibel);

  bool playing = false;
  std::shared_ptr<SoundManager::Clip> clip;
  float baseVolume = 0;
  float volume = 0;
  double estimatedEndTime = 0;
  kelvo::Ref<kelvo::audio::AudioSource> source;
  kelvo::Ref<kelvo::GameObject> object;
  bool playRequested = false;
  bool actuallyStarted = false;
  float delay = 0;
  float fadeSpeed = 0;
  float fadedVolume = 0;
  bool paused = false;
  float lastTime = 0;
};

}  // namespace Orvik::HyperCasual
