/*
 * Plays sound effects on a pool of channels and music on a pair that takes turns, with clips
 * shared through one cache. ManualStart builds channels and cache; until then, and after Dispose,
 * play requests do nothing. ManualUpdate advances loads first, then the master fade, then the
 * channels, which receive the master and group levels summed in dB. PlaySe picks a channel by
 * priority, while the music calls meet in RequestBgm, which stops the current channel and
 * schedules the other.
 */
#include "framework/hypercasual/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/hypercasual/sound/Channel.h"
#include "framework/hypercasual/sound/Clip.h"
#include "framework/hypercasual/sound/ClipManager.h"
#include "framework/hypercasual/sound/Decibel.h"
#include "kelvo/audio/AudioSystem.h"
#include "kelvo/core/FieldCodec.h"

namespace Orvik::HyperCasual {
namespace {

kelvo::Ref<SoundManager>& InstanceRef() {
  static kelvo::Ref<SoundManager>
      instance;  // behind the static `Instance`; reads empty once destroyed
  return instance;
}

}  // namespace

SoundManager::SoundManager() = default;

// Takes the settings and the loader but not the channels or the cache, so a copy plays nothing
// until its own ManualStart.
SoundManager::SoundManager(const SoundManager& other)
    : kelvo::Component(other),
      seChannelCount(other.seChannelCount),
      masterVolume(other.masterVolume),
      bgmVolume(other.bgmVolume),
      seVolume(other.seVolume),
      assetRootPath(other.assetRootPath),
      silenceDb(other.silenceDb),
      clipCacheSize(other.clipCacheSize),
      clipLoader(other.clipLoader) {}

SoundManager::~SoundManager() {
  // Another manager may have registered since; its entry must survive this one's end.
  if (InstanceRef().Get() == this)
    InstanceRef().Reset();
}

SoundManager* SoundManager::Instance() {
  return InstanceRef().Get();
}

void SoundManager::RegisterType() {
  kelvo::TypeRegistry::Instance()
      .Register<SoundManager>("SoundManager")
      .Field("seChannelCount", &SoundManager::seChannelCount)
      .Field("masterVolume", &SoundManager::masterVolume)
      .Field("bgmVolume", &SoundManager::bgmVolume)
      .Field("seVolume", &SoundManager::seVolume)
      .Field("assetRootPath", &SoundManager::assetRootPath)
      .Field("silenceDb", &SoundManager::silenceDb)
      .Field("clipCacheSize", &SoundManager::clipCacheSize);
}

std::unique_ptr<SoundManager::Channel> SoundManager::MakeChannel(std::string name) {
  return std::make_unique<Channel>(std::move(name), transform());
}

// A non-null clipManager marks the manager as started; the other methods test it or the channel
// lists.
void SoundManager::ManualStart() {
  if (clipManager)
    Dispose();  // a second start begins afresh
  // Two channels let one track fade out while the next fades in; RequestBgm relies on there being
  // exactly two.
  bgmChannels.push_back(MakeChannel("BgmChannel0"));
  bgmChannels.push_back(MakeChannel("BgmChannel1"));
  for (int i = 0; i < seChannelCount; ++i) {
    seChannels.push_back(MakeChannel("SeChannel" + std::to_string(i)));
  }
  clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize, clipLoader);
  InstanceRef() = this;
}

void SoundManager::ManualUpdate(float deltaTime) {
  if (!clipManager)
    return;
  // Zero, negative, infinite and NaN steps all become 0, so timers and fades stand still rather
  // than run backwards or break.
  if (!(std::isfinite(deltaTime) && deltaTime > 0))
    deltaTime = 0;
  // Before the channels, so a clip that finishes loading in this frame can start in it.
  clipManager->ManualUpdate(deltaTime);
  if (masterVolumeFadeDuration > 0) {
    masterVolumeFadeTimer += deltaTime;
    // Linear in dB: from 0 to -20 over 2 s, 0.5 s in gives t = 0.25 and -5 dB. Past the end t
    // stays 1 and the target is written again on later updates.
    const float t = std::clamp(masterVolumeFadeTimer / masterVolumeFadeDuration, 0.f, 1.f);
    masterVolume = masterVolumeFadeStart + (masterVolumeFadeTarget - masterVolumeFadeStart) * t;
  }
  const float seModifier = Decibel::Add(masterVolume, seVolume);
  for (const auto& ch : seChannels)
    ch->ManualUpdate(deltaTime, seModifier, silenceDb);
  const float bgmModifier = Decibel::Add(masterVolume, bgmVolume);
  for (const auto& ch : bgmChannels)
    ch->ManualUpdate(deltaTime, bgmModifier, silenceDb);
  // RequestBgm has already swapped the roles, so the "next" index is the outgoing channel here.
  // Once that is idle, the reserved one is unpaused and starts on the following update, as the
  // channels have already run in this one.
  if (bgmReserved && !bgmChannels[nextBgmChannelIndex]->Busy()) {
    bgmChannels[1 - nextBgmChannelIndex]->EndPause();
    bgmReserved = false;
  }
}

void SoundManager::Dispose() {
  // Channels go first: they release their clip references before the cache drops the clips.
  for (const auto& ch : bgmChannels)
    ch->Dispose();
  bgmChannels.clear();
  for (const auto& ch : seChannels)
    ch->Dispose();
  seChannels.clear();
  if (clipManager)
    clipManager->Dispose();
  clipManager.reset();
}

void SoundManager::OnDestroy() {
  Dispose();
  if (InstanceRef().Get() == this)
    InstanceRef().Reset();
}

// Picks a channel in this order: one already playing the name (with stopSame), the first idle one,
// then the busy one expected to end soonest. Returns its index, or NoChannel when the sound would
// be inaudible or no channel can be taken.
int SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame,
                         float pitch, float delay, bool useNativeAudio) {
  (void)useNativeAudio;  // carried through the interface; playback is the same
  volume = Decibel::Safe(volume);
  // Master -10, group -10 and volume -70 add up to -90, which is under a silence level of -80, so
  // no channel or load is spent on it.
  if (Decibel::Add(Decibel::Add(masterVolume, seVolume), volume) <= silenceDb)
    return NoChannel;
  if (!clipManager)
    return NoChannel;
  int sameChannel = -1;
  int idleChannel = -1;
  int earliestChannel = -1;
  double earliestEnd = std::numeric_limits<double>::max();  // a loop's end: never earlier
  for (int i = 0; i < static_cast<int>(seChannels.size()); ++i) {
    Channel& ch = *seChannels[i];
    if (!ch.Busy()) {
      // The scan goes on after an idle channel is found, since a later one may be playing the same
      // name.
      if (idleChannel < 0)
        idleChannel = i;
      continue;
    }
    if (stopSame && ch.IsPlayingClip(name)) {
      ch.StopImmediately();
      sameChannel = i;
      break;
    }
    // With end times 12.5, 11 and a loop, index 1 wins. A loop's end equals the starting maximum
    // and the test is strict, so loops are not taken over; if only loops are left, the request is
    // refused.
    if (ch.EstimatedEndTime() < earliestEnd) {
      earliestEnd = ch.EstimatedEndTime();
      earliestChannel = i;
    }
  }
  const int chosen = sameChannel >= 0   ? sameChannel
                     : idleChannel >= 0 ? idleChannel
                                        : earliestChannel;
  if (chosen < 0)
    return NoChannel;
  // Loaded after a channel is certain, so a refused request starts no load. If the clip isn't
  // ready yet, the channel waits for it.
  std::shared_ptr<Clip> clip = clipManager->Load(name, useNativeAudio);
  seChannels[chosen]->RequestPlay(std::move(clip), volume, Decibel::Add(seVolume, masterVolume),
                                  loop, pitch, delay, 0, false, silenceDb, false);
  return chosen;
}

// Takes no reference, so a preloaded clip can be evicted before its first use when the cache is
// over its size.
void SoundManager::Preload(const std::string& name) {
  if (clipManager)
    clipManager->Load(name, false);
}

// The index names a channel, not a sound: once the channel is reused, this stops whatever plays
// there now.
void SoundManager::StopSe(int channelIndex, float fadeDuration) {
  if (channelIndex < 0 || channelIndex >= static_cast<int>(seChannels.size()))
    return;
  seChannels[channelIndex]->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
  for (const auto& ch : seChannels) {
    // Also matches a channel whose request still waits for its delay or clip, as the name is
    // compared with the clip it holds.
    if (ch->IsPlayingClip(name))
      ch->Stop(fadeDuration, silenceDb);
  }
}

void SoundManager::StopAllLoopSe() {
  for (const auto& ch : seChannels) {
    // An idle source can still carry the loop flag of its last sound; stopping it again does no
    // harm.
    if (ch->Looping())
      ch->StopImmediately();
  }
}

void SoundManager::StopAllSe() {
  for (const auto& ch : seChannels)
    ch->StopImmediately();
}

void SoundManager::SetSePitch(int channelIndex, float pitch) {
  if (channelIndex < 0 || channelIndex >= static_cast<int>(seChannels.size()))
    return;
  seChannels[channelIndex]->SetPitch(pitch);
}

void SoundManager::SetSeVolume(int channelIndex, float volume) {
  if (channelIndex < 0 || channelIndex >= static_cast<int>(seChannels.size()))
    return;
  seChannels[channelIndex]->SetVolume(volume);
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
  volume = Decibel::Safe(volume);
  // An inaudible request is dropped whole: the current music goes on.
  if (Decibel::Add(Decibel::Add(masterVolume, bgmVolume), volume) <= silenceDb)
    return;
  RequestBgm(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop,
                              float fadeInDuration, bool ignoreSame) {
  volume = Decibel::Safe(volume);
  if (Decibel::Add(Decibel::Add(masterVolume, bgmVolume), volume) <= silenceDb)
    return;
  // The sentinel overlap makes RequestBgm prepare the track paused, without stopping the current
  // one. A looping track therefore holds it back until something stops that track.
  RequestBgm(name, volume, loop, 0, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) {
  // No name means stop without a successor. ignoreSame must be false: with no clip on the current
  // channel, the missing name would equal BgmName().
  RequestBgm(std::nullopt, 0, false, fadeDuration, 0, 0, false);
}

void SoundManager::StopAll(bool immediately) {
  // A fade of 0 stops the music at the next update, whereas the effects stop within this call.
  StopBgm(immediately ? 0.f : 0.5f);
  StopAllSe();
}

// The current track is on channel 1 - nextBgmChannelIndex and the new one goes to
// nextBgmChannelIndex; the final swap makes the new one current.
void SoundManager::RequestBgm(const std::optional<std::string>& clipName, float volume, bool loop,
                              float fadeOutDuration, float fadeInDuration, float overlapDuration,
                              bool ignoreSame) {
  if (bgmChannels.size() != 2 || !clipManager)
    return;
  if (ignoreSame && clipName == BgmName())
    return;
  // An exact comparison works because the sentinel is passed through unchanged, not computed.
  if (overlapDuration == OverlapDurationUntilEnd) {
    bgmReserved = true;
    fadeOutDuration = 0;
    overlapDuration = 0;
  } else {
    bgmReserved = false;
    Channel& current = *bgmChannels[1 - nextBgmChannelIndex];
    if (current.Busy()) {
      current.Stop(fadeOutDuration, silenceDb);
    } else {
      // With nothing to fade out, the new track needs no wait. A positive overlap is cut to 0, but
      // a negative one remains as a gap: -1 gives a delay of 1 s.
      fadeOutDuration = 0;
      overlapDuration = std::min(overlapDuration, 0.f);
    }
  }
  if (clipName && !clipName->empty()) {
    std::shared_ptr<Clip> clip = clipManager->Load(*clipName, false);
    // The delay is the fade-out less the overlap: 2 s and 0.5 s start the new track after 1.5 s.
    // RequestPlay first cuts whatever is still sounding on this channel.
    bgmChannels[nextBgmChannelIndex]->RequestPlay(
        std::move(clip), volume, Decibel::Add(bgmVolume, masterVolume), loop, 1,
        fadeOutDuration - overlapDuration, fadeInDuration, bgmReserved, silenceDb, false);
  }
  // Swapped for a plain stop as well, so BgmName() no longer reports the track that is fading out.
  nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

void SoundManager::FadeMasterVolume(float targetVolume, float duration) {
  targetVolume = Decibel::Safe(targetVolume);
  if (!(duration > 0 && std::isfinite(duration))) {
    SetMasterVolume(targetVolume);  // an infinitely steep fade
    return;
  }
  // Starts from the present level, so a new fade during a running one continues without a jump.
  masterVolumeFadeStart = masterVolume;
  masterVolumeFadeDuration = duration;
  masterVolumeFadeTarget = targetVolume;
  masterVolumeFadeTimer = 0;
}

void SoundManager::ResetAudioDevice() {
  // Reapplies the configuration in use. If a started loop falls silent through this, its channel
  // resumes it on a later update.
  if (kelvo::audio::AudioSystem* audio = kelvo::audio::AudioSystem::Current())
    audio->Reset(audio->Config());
}

float SoundManager::ToDecibel(float value) {
  // 0.5 gives about -6 dB. Zero, negative and NaN values fail the test and become the lowest
  // float, because their logarithm isn't usable.
  return value > 0 ? 20.f * std::log10(value) : std::numeric_limits<float>::lowest();
}

float SoundManager::FromDecibel(float decibel) {
  // 0 dB, the usual level, is exactly 1 without a cold call into libm on every play.
  if (decibel == 0.f)
    return 1.f;
  // -20 dB gives 0.1; the lowest float underflows to exactly 0.
  return std::pow(10.f, decibel / 20.f);
}

bool SoundManager::IsClipLoading(const std::string& name) const {
  return clipManager && clipManager->IsLoading(name);
}

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
  // False for an empty list, and for names that aren't cached.
  return std::any_of(names.begin(), names.end(),
                     [this](const std::string& n) { return IsClipLoading(n); });
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
  for (const std::string& n : names)
    Preload(n, useNativeAudio);
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
  // If the name is already cached, the clip keeps the useNativeAudio value of its first request.
  if (clipManager)
    clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
  if (clipManager)
    clipManager->UnloadUnused();
}

void SoundManager::SetMasterVolume(float volume) {
  masterVolume = Decibel::Safe(volume);
  // Cancels a running fade, which would otherwise overwrite the new level on the next update.
  masterVolumeFadeDuration = 0;
}

void SoundManager::SetSeVolume(float volume) {
  // Playing effects follow on the next ManualUpdate, which recomputes the group level each time.
  seVolume = Decibel::Safe(volume);
}

void SoundManager::SetBgmVolume(float volume) {
  bgmVolume = Decibel::Safe(volume);
}

void SoundManager::SetSilenceDb(float db) {
  // Silence is kept at 0 dB or below; a non-finite value falls back to -80.
  silenceDb = std::isfinite(db) ? std::min(db, 0.f) : -80.f;
}

bool SoundManager::BgmPlaying() const {
  // Counts the outgoing track too, so this is true during a fade-out, while BgmLooping and BgmName
  // look at the current channel alone.
  return std::any_of(bgmChannels.begin(), bgmChannels.end(),
                     [](const auto& ch) { return ch->Playing(); });
}

bool SoundManager::BgmLooping() const {
  if (bgmChannels.size() != 2)
    return false;
  const Channel& current = *bgmChannels[1 - nextBgmChannelIndex];
  return current.Playing() && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
  if (bgmChannels.size() != 2)
    return std::nullopt;
  // A reserved track is already current here before it is heard, so ignoreSame compares against
  // it.
  return bgmChannels[1 - nextBgmChannelIndex]->ClipName();
}

}  // namespace Orvik::HyperCasual
