#pragma once
// How the clip cache loads: an asynchronous request per resource path, polled once a frame.
// The default loader goes through the engine's resources.

#include <functional>
#include <memory>
#include <string>

#include "kelvo/audio/AudioClip.h"

namespace Orvik::HyperCasual {

class ClipRequest {
 public:
  virtual ~ClipRequest() = default;
  /// The load has finished (successfully or not).
  virtual bool IsDone() const = 0;
  /// Once done: whether the load produced any asset at all.
  virtual bool HasAsset() const = 0;
  /// Once done: the asset as an audio clip, or nullptr when it is missing or of another type.
  virtual std::shared_ptr<kelvo::audio::AudioClip> AudioClip() const = 0;
  /// Once done with an asset: the asset's type name.
  virtual std::string AssetTypeName() const = 0;
  /// Releases the loaded asset from the engine's memory.
  virtual void UnloadAsset() = 0;
};

/// Starts loading the resource at `path` (no extension).
using ClipLoader = std::function<std::shared_ptr<ClipRequest>(const std::string& path)>;

/// Loads the AudioClip resource at `path` asynchronously (kelvo::Resources).
ClipLoader AssetClipLoader();

}  // namespace Orvik::HyperCasual
