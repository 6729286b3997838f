#pragma once
// The sound manager's clip cache, keyed by name: loads on first request, keeps clips that a
// channel refers to, and evicts unreferenced, finished clips least recently requested first while
// it holds more than its size. Failed clips stay cached, so they are not retried.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/hypercasual/sound/Clip.h"
#include "framework/hypercasual/sound/SoundManager.h"

namespace Orvik::HyperCasual {

class SoundManager::ClipManager {
 public:
  /// Resource paths are `rootPath` + "/" + name (bare names for an empty root).
  ClipManager(std::string rootPath, int cacheSize, ClipLoader loader = AssetClipLoader());

  /// The cached clip (now the most recent), or a new one that starts loading. The reference
  /// count is the caller's to take.
  std::shared_ptr<Clip> Load(const std::string& name, bool useNativeAudio);
  bool IsLoading(const std::string& name) const;
  /// Length in seconds of a cached clip, else 0.
  float GetClipLength(const std::string& name) const;
  /// Drops one reference; unloads the clip when none is left and it is not loading.
  void TryUnload(const std::string& name);
  /// Unloads every unreferenced clip that is not loading.
  void UnloadUnused();
  /// Once a frame: polls loads, then evicts from the least recent end down to the cache size.
  void ManualUpdate(float deltaTime);
  void Dispose();

  int Count() const { return static_cast<int>(clips.size()); }
  const std::string& RootPath() const { return rootPath; }
  /// The cached names, most recently requested first.
  std::vector<std::string> RankedNames() const;

 private:
  void Unload(Clip& clip);

  std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
  Clip::RankedList rankedClips;
  int cacheSize;
  std::string rootPath;
  ClipLoader loader;
};

}  // namespace Orvik::HyperCasual
