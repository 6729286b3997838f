/*
 * Drives one audio source through a request, an optional delay and fade, and the return to idle.
 * RequestPlay takes a reference on the clip and stores the levels; ManualUpdate then starts the
 * source once the delay has run out and the clip has loaded, moves the fade and applies the level.
 * StopImmediately and Dispose give the reference back, so it is held once per request. Levels are
 * in dB until ApplyGain converts them to a linear gain.
 */
#include "framework/hypercasual/sound/Channel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/hypercasual/sound/Clip.h"
#include "framework/hypercasual/sound/Decibel.h"
#include "kelvo/core/Engine.h"

namespace Orvik::HyperCasual {
namespace {

double Now() {
  kelvo::Engine* e = kelvo::Engine::Current();
  return e ? e->GetClock().Seconds() : 0.0;
}

}  // namespace

// If the object can't be created, both refs stay empty; the methods that use the source check for
// that.
SoundManager::Channel::Channel(std::string name, kelvo::Transform& parent) {
  kelvo::GameObject* go = kelvo::GameObject::Create(std::move(name), &parent);
  if (!go)
    return;
  go->transform().SetLocalPosition(kelvo::Vector3(0.f));
  go->transform().SetLocalRotation(kelvo::Quaternion(1.f, 0.f, 0.f, 0.f));
  go->transform().SetLocalScale(kelvo::Vector3(1.f));
  object = go;
  source = go->AddComponent<kelvo::audio::AudioSource>();
}

SoundManager::Channel::~Channel() {
  Dispose();
}

std::optional<std::string> SoundManager::Channel::ClipName() const {
  if (!clip)
    return std::nullopt;
  return clip->Name();
}

bool SoundManager::Channel::IsPlayingClip(const std::string& name) const {
  return clip && clip->Name() == name;
}

float SoundManager::Channel::Time() const {
  kelvo::audio::AudioSource* s = source.Get();
  return s ? s->Time() : 0.f;
}

bool SoundManager::Channel::Looping() const {
  kelvo::audio::AudioSource* s = source.Get();
  return s && s->Loop();
}

void SoundManager::Channel::RequestPlay(std::shared_ptr<SoundManager::Clip> clip_,
                                        float baseVolume_, float volumeModifier, bool loop,
                                        float pitch, float delay_, float fadeDuration,
                                        bool startWithPaused, float silenceDb, bool) {
  // A null or failed clip leaves the channel's current playback untouched.
  if (!clip_ || clip_->Exception())
    return;
  // Must come before the new clip is stored: it releases the reference on the old one and clears
  // the state flags.
  StopImmediately();
  baseVolume = volume = std::min(Decibel::Safe(baseVolume_), 0.f);
  if (kelvo::audio::AudioSource* s = source.Get()) {
    s->SetLoop(loop);
    s->SetPitch(pitch);
  }
  clip = std::move(clip_);
  clip->Refer();
  playRequested = true;
  if (fadeDuration > 0 && std::isfinite(fadeDuration)) {
    // Speed in dB per second: from -80 up to -10 over 2 s gives 35, starting at -80.
    fadeSpeed = (baseVolume - silenceDb) / fadeDuration;
    fadedVolume = silenceDb;
  } else {
    fadeSpeed = 0;
    fadedVolume = baseVolume;
  }
  ApplyGain(Decibel::Add(fadedVolume, volumeModifier));
  delay = delay_;
  paused = startWithPaused;
  // A zero-length update starts a loaded clip with no delay within this call instead of a frame
  // later.
  ManualUpdate(0, volumeModifier, silenceDb);
  // A clip still loading has length 0, so its channel is the first candidate for reuse.
  estimatedEndTime = loop ? std::numeric_limits<double>::max() : Now() + clip->Length();
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
  // A paused channel stands still entirely: its delay, fade and start all wait for EndPause.
  if (paused)
    return;
  if (playRequested)
    TryPlay(deltaTime);
  if (!playing)
    return;
  if (fadeSpeed != 0) {
    float next;
    // Infinity times a deltaTime of 0 would be NaN, so an infinite speed takes its end value
    // directly.
    if (std::isinf(fadeSpeed)) {
      next = fadeSpeed > 0 ? baseVolume : silenceDb;  // infinitely steep: there at once
    } else {
      next = fadedVolume + fadeSpeed * deltaTime;
    }
    // A fade-in ends at the requested level; clamping it only at 0 dB would overshoot.
    const float top = fadeSpeed > 0 ? baseVolume : 0.f;
    if (!std::isnan(next))
      fadedVolume = std::min(std::max(next, silenceDb), top);
    // Reaching silence ends a fade-out and frees the channel; a fade-in has a positive speed and
    // can't end here.
    if (fadeSpeed < 0 && fadedVolume <= silenceDb) {
      StopImmediately();
      return;
    }
  }
  UpdateVolume(volumeModifier);
}

void SoundManager::Channel::TryPlay(float deltaTime) {
  const float d = delay;
  delay = d - deltaTime;
  // Tests the delay as it was before this step: 0.5 s at 0.25 s per update starts on the third
  // update. The delay also runs down while the clip loads.
  if (d > 0 || (clip && clip->Loading()))
    return;
  // Cleared even when the load failed, so the channel becomes idle instead of waiting forever.
  playRequested = false;
  kelvo::audio::AudioSource* s = source.Get();
  if (clip && clip->LoadedClip() && s) {
    s->SetClip(clip->LoadedClip());
    s->Play();
    playing = true;
  }
}

void SoundManager::Channel::UpdateVolume(float volumeModifier) {
  kelvo::audio::AudioSource* s = source.Get();
  if (!s)
    return;
  // A short one-shot may start and end between two updates; the source remembers it played.
  if (s->HasAdvanced())
    actuallyStarted = true;
  // A stopped source counts as finished only once it is known to have started; until then it is
  // left alone.
  if (s->IsPlaying()) {
    lastTime = s->Time();
    const float level = Decibel::Add(fadedVolume, volumeModifier);
    if (volume != level) {
      volume = level;
      ApplyGain(volume);
    }
    if (lastTime > 0)
      actuallyStarted = true;
  } else if (actuallyStarted) {
    if (s->Loop()) {
      TryResume();  // a loop cut off by the output device
    } else {
      StopImmediately();
    }
  }
}

void SoundManager::Channel::TryResume() {
  kelvo::audio::AudioSource* s = source.Get();
  if (!s)
    return;
  // Continues from the last position seen while the source was playing.
  s->SetTime(lastTime);
  s->Play();
}

void SoundManager::Channel::Stop(float fadeDuration, float silenceDb) {
  // From 0 dB to -80 over 2 s gives -40 dB per second. The slope comes from the base level, not
  // from the current faded one.
  fadeSpeed = (silenceDb - baseVolume) / fadeDuration;
  // Zero, negative or NaN durations, and a level already at silence: stop at the next update.
  if (!(std::isfinite(fadeSpeed) && fadeSpeed < 0)) {
    fadeSpeed = -std::numeric_limits<float>::infinity();
  }
}

void SoundManager::Channel::StopImmediately() {
  if (kelvo::audio::AudioSource* s = source.Get()) {
    s->Stop();
    s->SetClip(nullptr);  // an idle channel keeps no samples alive
  }
  if (clip) {
    clip->Release();
    clip.reset();
  }
  playRequested = actuallyStarted = playing = false;
}

void SoundManager::Channel::SetPitch(float pitch) {
  if (kelvo::audio::AudioSource* s = source.Get())
    s->SetPitch(pitch);
}

void SoundManager::Channel::SetVolume(float volume_) {
  // Heard from the next update of a playing channel; baseVolume keeps the requested level.
  fadedVolume = Decibel::Safe(volume_);
}

void SoundManager::Channel::ApplyGain(float decibel) {
  kelvo::audio::AudioSource* s = source.Get();
  if (!s)
    return;
  const float gain = SoundManager::FromDecibel(decibel);
  s->SetVolume(std::isfinite(gain) ? gain : 0.f);
}

void SoundManager::Channel::Dispose() {
  // The destructor calls this again after an explicit Dispose; by then the clip is null and the
  // refs are empty, so nothing is released twice.
  if (clip) {
    clip->Release();
    clip.reset();
  }
  if (kelvo::GameObject* go = object.Get()) {
    if (!go->IsDestroying())
      kelvo::Destroy(go);
  }
  object.Reset();
  source.Reset();
}

}  // namespace Orvik::HyperCasual
