#pragma once
// One entry of the clip cache: its asynchronous load, reference count and load state.

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "framework/hypercasual/sound/SoundManager.h"
#include "kelvo/audio/AudioClip.h"

namespace Orvik::HyperCasual {

class SoundManager::Clip {
 public:
  using RankedList = std::list<std::shared_ptr<Clip>>;

  Clip(std::string name, std::shared_ptr<ClipRequest> request, bool useNativeAudio);

  const std::string& Name() const { return name; }
  /// The failure message once loading has failed.
  const std::optional<std::string>& Exception() const { return exception; }
  /// The loaded audio clip, or nullptr.
  const std::shared_ptr<kelvo::audio::AudioClip>& LoadedClip() const { return loadedClip; }
  /// No audio clip yet and no failure.
  bool Loading() const { return !loadedClip && !exception; }
  bool Referenced() const { return referenceCount > 0; }
  int ReferenceCount() const { return referenceCount; }
  /// Length in seconds, 0 while there is no audio clip.
  float Length() const { return loadedClip ? loadedClip->Length() : 0.f; }
  bool UseNativeAudio() const { return useNativeAudio; }

  void Refer() { ++referenceCount; }
  void Release() { --referenceCount; }
  /// Polls the load; a failure sets Exception and logs it once.
  void ManualUpdate(float deltaTime);
  /// Releases the loaded asset and forgets the request.
  void Dispose();

  /// The clip's node in the cache's ranked list (owned by the cache).
  RankedList::iterator ListNode;

 private:
  friend class ClipManager;

  int referenceCount = 0;
  std::shared_ptr<ClipRequest> loadRequest;
  bool useNativeAudio = false;
  std::string name;
  std::optional<std::string> exception;
  std::shared_ptr<kelvo::audio::AudioClip> loadedClip;
};

}  // namespace Orvik::HyperCasual
