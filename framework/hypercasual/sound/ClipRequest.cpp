/*
 * Implements the default clip loader: calling it creates a request that starts an asynchronous
 * engine load at once and answers polls from it. When the finished load has no audio clip, the
 * request looks up what other asset type lies at the path, so that the clip can report a wrong
 * type apart from a missing asset.
 */
#include "framework/hypercasual/sound/ClipRequest.h"

#include "kelvo/audio/AudioClipLoader.h"
#include "kelvo/resources/Resources.h"

namespace Orvik::HyperCasual {
namespace {

/// A clip load through the engine's resources.
class AssetClipRequest final : public ClipRequest {
 public:
  explicit AssetClipRequest(std::string path)
      : path_(std::move(path)), request_(kelvo::audio::AudioClipLoader::LoadAsync(path_)) {}

  bool IsDone() const override { return request_.IsDone(); }
  bool HasAsset() const override { return request_.Asset() != nullptr || !OtherType().empty(); }
  std::shared_ptr<kelvo::audio::AudioClip> AudioClip() const override { return request_.Asset(); }
  std::string AssetTypeName() const override {
    return request_.Asset() ? "AudioClip" : OtherType();
  }
  void UnloadAsset() override {
    // Lets go of the request's handle before the engine is asked to unload the path.
    request_ = {};
    kelvo::Resources::Unload(path_);
  }

 private:
  /// With no clip at the path: the type of whatever else is there (once asked, remembered).
  const std::string& OtherType() const {
    // Waits for the end of the load, because a missing clip means nothing before that. An empty
    // answer is remembered too, which spares repeated lookups.
    if (!otherTypeKnown_ && request_.IsDone() && !request_.Asset()) {
      otherType_ =
          kelvo::Resources::AssetTypeAt(path_, std::type_index(typeid(kelvo::audio::AudioClip)));
      otherTypeKnown_ = true;
    }
    return otherType_;
  }

  // Declared before request_, whose initializer reads it.
  std::string path_;
  kelvo::AssetRequest<kelvo::audio::AudioClip> request_;
  mutable std::string otherType_;
  mutable bool otherTypeKnown_ = false;
};

}  // namespace

ClipLoader AssetClipLoader() {
  return [](const std::string& path) -> std::shared_ptr<ClipRequest> {
    return std::make_shared<AssetClipRequest>(path);
  };
}

}  // namespace Orvik::HyperCasual
