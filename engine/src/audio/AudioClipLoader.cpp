/*
 * Connects ".wav" resources to the clip decoder. Register installs a loader bound to one output
 * rate, and Decode names the clip and builds it through AudioClip::FromWav.
 */
#include "kelvo/audio/AudioClipLoader.h"

#include "kelvo/audio/AudioSystem.h"

namespace kelvo::audio {

void AudioClipLoader::Register(int targetRate) {
  // The rate is captured by value, so AudioSystem registers again after it opens or receives a
  // device.
  Resources::RegisterLoader<AudioClip>(
      {".wav"},
      [targetRate](std::span<const std::uint8_t> bytes, const std::string& path,
                   std::string& error) { return Decode(bytes, path, targetRate, error); },
      DecodeOn::Worker, "AudioClip");
}

std::shared_ptr<AudioClip> AudioClipLoader::Decode(std::span<const std::uint8_t> bytes,
                                                   const std::string& path, int targetRate,
                                                   std::string& error) {
  const auto slash = path.find_last_of('/');
  // "sfx/hit.wav" gives the name "hit.wav"; a path without a slash is used whole.
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return AudioClip::FromWav(bytes, std::move(name), targetRate, error);
}

AssetRequest<AudioClip> AudioClipLoader::LoadAsync(std::string_view path) {
  AudioSystem::Current();  // the loader is registered with the device
  return Resources::LoadAsync<AudioClip>(path);
}

}  // namespace kelvo::audio
