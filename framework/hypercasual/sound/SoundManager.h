#pragma once
// The framework's sound service: a fixed set of channels (two for music, `seChannelCount` for
// sound effects) over audio sources, volumes in decibels (linear gain 10^(dB / 20)), a master
// fade, music cross-fades and reservations, and clips by name from a reference-counted cache.
//
// Driven explicitly: ManualStart once, ManualUpdate(deltaTime) every frame with the unscaled
// step (capped by the caller), so sound keeps running while the game clock stands still.
//
// Non-finite decibel values given to it play as silence (the lowest float), and a stop or fade
// of duration 0 or less ends at the next update; no gain it computes becomes NaN or infinite.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/hypercasual/sound/ClipRequest.h"
#include "kelvo/core/Component.h"
#include "kelvo/core/Ref.h"

namespace Orvik::HyperCasual {

class SoundManager : public kelvo::Component {
  KELVO_COMPONENT(SoundManager, kelvo::Component)

  class Channel;
  class Clip;
  class ClipManager;

  /// What PlaySe returns when nothing was started.
  static constexpr int NoChannel = -2147483647;
  /// Overlap value that means: after the current music has ended.
  static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

  SoundManager();
  /// Copies the authored fields; channels and cache are made by ManualStart.
  SoundManager(const SoundManager& other);
  ~SoundManager() override;

  /// The running manager (set by ManualStart, cleared on destruction), or nullptr.
  static SoundManager* Instance();
  /// Registers the component and its authored fields for prefab loading.
  static void RegisterType();

  /// Makes the channels and the clip cache; the manager becomes `Instance`.
  void ManualStart();
  /// Once a frame: clip loads and eviction, master fade, every channel, a reserved music.
  void ManualUpdate(float deltaTime);
  /// Drops the channels (their scene objects go) and the clip cache.
  void Dispose();

  // Sound effects.
  /// Starts loading clip `name` into the cache, so that its first PlaySe does not load it.
  void Preload(const std::string& name);
  /// Plays clip `name` at `volume` dB; returns the channel index, or NoChannel.
  int PlaySe(const std::string& name, float volume = 0, bool loop = false, bool stopSame = true,
             float pitch = 1, float delay = 0, bool useNativeAudio = false);
  /// Fades the channel out over `fadeDuration` s (0: at the next update); bad indices ignored.
  void StopSe(int channelIndex, float fadeDuration = 0);
  /// As above for every effect channel playing clip `name`.
  void StopSe(const std::string& name, float fadeDuration = 0);
  void StopAllLoopSe();
  void StopAllSe();
  void SetSePitch(int channelIndex, float pitch);
  /// Sets a channel's own level in dB.
  void SetSeVolume(int channelIndex, float volume);

  // Music.
  void PlayBgm(const std::string& name, float volume = 0, bool loop = true,
               float fadeOutDuration = 0.5f, float fadeInDuration = 0, float overlapDuration = 0,
               bool ignoreSame = true);
  /// Queues music that starts once the current music has ended.
  void ReserveBgm(const std::string& name, float volume = 0, bool loop = true,
                  float fadeInDuration = 0, bool ignoreSame = true);
  void StopBgm(float fadeDuration = 0.5f);
  void StopAll(bool immediately = false);

  // Volumes and device.
  /// Moves the master volume linearly in dB to `targetVolume` over `duration` s and holds it
  /// there until MasterVolume is set; a duration of 0 or less applies the target at once.
  void FadeMasterVolume(float targetVolume, float duration);
  /// Re-applies the engine's audio output configuration (restarts the output device).
  void ResetAudioDevice();
  /// 20 log10(value) for value > 0, else the lowest float.
  static float ToDecibel(float value);
  /// 10^(decibel / 20).
  static float FromDecibel(float decibel);

  // Clips.
  bool IsClipLoading(const std::string& name) const;
  bool IsAnyClipLoading(const std::vector<std::string>& names) const;
  void Preload(const std::vector<std::string>& names, bool useNativeAudio);
  void Preload(const std::string& name, bool useNativeAudio);
  void UnloadUnused();

  // Properties.
  float MasterVolume() const { return masterVolume; }
  /// Also ends a master fade.
  void SetMasterVolume(float volume);
  float SeVolume() const { return seVolume; }
  void SetSeVolume(float volume);
  float BgmVolume() const { return bgmVolume; }
  void SetBgmVolume(float volume);
  float SilenceThresholdDb() const { return silenceDb; }
  bool BgmPlaying() const;
  bool BgmLooping() const;
  std::optional<std::string> BgmName() const;

  // Authored fields (scene data), read by ManualStart.
  void SetSeChannelCount(int count) { seChannelCount = count; }
  void SetAssetRootPath(std::string path) { assetRootPath = std::move(path); }
  void SetClipCacheSize(int size) { clipCacheSize = size; }
  void SetSilenceDb(float db);
  /// Replaces how clips are loaded; takes effect at ManualStart.
  void SetClipLoader(ClipLoader loader) { clipLoader = std::move(loader); }

  // Inspection.
  const std::vector<std::unique_ptr<Channel>>& SeChannels() const { return seChannels; }
  const std::vector<std::unique_ptr<Channel>>& BgmChannels() const { return bgmChannels; }
  ClipManager* GetClipManager() const { return clipManager.get(); }
  int NextBgmChannelIndex() const { return nextBgmChannelIndex; }
  bool BgmReserved() const { return bgmReserved; }

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<Channel> MakeChannel(std::string name);
  void RequestBgm(const std::optional<std::string>& clipName, float volume, bool loop,
                  float fadeOutDuration, float fadeInDuration, float overlapDuration,
                  bool ignoreSame);

  int seChannelCount = 4;
  float masterVolume = 0;
  float bgmVolume = 0;
  float seVolume = 0;
  std::string assetRootPath = "Sounds";
  float silenceDb = -80;
  int clipCacheSize = 32;
  std::vector<std::unique_ptr<Channel>> seChannels;
  std::vector<std::unique_ptr<Channel>> bgmChannels;
  int nextBgmChannelIndex = 0;
  std::unique_ptr<ClipManager> clipManager;
  bool bgmReserved = false;
  float masterVolumeFadeStart = 0;
  float masterVolumeFadeDuration = 0;
  float masterVolumeFadeTarget = 0;
  float masterVolumeFadeTimer = 0;
  ClipLoader clipLoader;
};

}  // namespace Orvik::HyperCasual
