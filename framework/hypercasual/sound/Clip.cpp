/*
 * Polls a clip's load request until it yields an audio clip or an error message, either of which
 * ends the Loading state and with it the polling.
 */
#include "framework/hypercasual/sound/Clip.h"

#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

SoundManager::Clip::Clip(std::string name_, std::shared_ptr<ClipRequest> request,
                         bool useNativeAudio_)
    : loadRequest(std::move(request)), useNativeAudio(useNativeAudio_), name(std::move(name_)) {}

void SoundManager::Clip::ManualUpdate(float) {
  if (!Loading())
    return;
  if (!loadRequest || !loadRequest->IsDone())
    return;
  std::string message;
  // Tells a missing asset from one of another type, so the logged message names the actual cause.
  if (!loadRequest->HasAsset()) {
    message = "can't load asset name=" + name;
  } else if (std::shared_ptr<kelvo::audio::AudioClip> clip = loadRequest->AudioClip()) {
    loadedClip = std::move(clip);
    return;
  } else {
    message = "the asset is not AudioClip type=" + loadRequest->AssetTypeName();
  }
  exception = message;
  kelvo::Log::Exception(message);
}

void SoundManager::Clip::Dispose() {
  // An unfinished or empty load has nothing to unload; its request is simply dropped.
  if (loadRequest && loadRequest->IsDone() && loadRequest->HasAsset())
    loadRequest->UnloadAsset();
  loadRequest.reset();
}

}  // namespace Orvik::HyperCasual
