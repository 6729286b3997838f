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
  bool HasAsset() const override { return request_.Asset() != nullptr; }
  std::shared_ptr<kelvo::audio::AudioClip> AudioClip() const override { return request_.Asset(); }
  std::string AssetTypeName() const override { return "AudioClip"; }
  void UnloadAsset() override {
    request_ = {};
    kelvo::Resources::Unload(path_);
  }

 private:
  std::string path_;
  kelvo::AssetRequest<kelvo::audio::AudioClip> request_;
};

}  // namespace

ClipLoader AssetClipLoader() {
  return [](const std::string& path) -> std::shared_ptr<ClipRequest> {
    return std::make_shared<AssetClipRequest>(path);
  };
}

}  // namespace Orvik::HyperCasual
