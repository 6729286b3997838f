#pragma once
// Audio clips as resources: the loader of AudioClip (".wav" files, decoded on a worker and
// converted to the output rate) registered with kelvo::Resources, and its asynchronous load.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kelvo/audio/AudioClip.h"
#include "kelvo/resources/Resources.h"

namespace kelvo::audio {

class AudioClipLoader {
 public:
  /// Registers (or re-registers) the AudioClip loader, converting clips to `targetRate` Hz. The
  /// audio module calls it when it opens a device.
  static void Register(int targetRate);
  /// Decodes WAV bytes into a clip named after the last component of `path`; nullptr with
  /// `error` (the resource system adds the file). Any thread.
  [[nodiscard]] static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes,
                                                         const std::string& path, int targetRate,
                                                         std::string& error);
  /// Starts loading the clip at resource `path` (no extension); poll the request once a frame.
  static AssetRequest<AudioClip> LoadAsync(std::string_view path);
};

}  // namespace kelvo::audio
