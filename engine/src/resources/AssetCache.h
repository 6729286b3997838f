#pragma once
// The per-engine cache behind Resources: loaded assets by (path, type), the loads in progress
// (to catch recursive references), and the asynchronous requests. Main thread.

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "kelvo/core/Engine.h"
#include "kelvo/resources/Resources.h"

namespace kelvo {

class AssetCache final : public EngineModule {
 public:
  using Key = std::pair<std::string, std::type_index>;

  explicit AssetCache(Engine& engine);

  std::shared_ptr<void> Load(std::type_index type, std::string_view path, std::string* error);
  std::shared_ptr<AssetRequestState> LoadAsync(std::type_index type, std::string_view path);
  bool IsLoaded(std::type_index type, std::string_view path) const;
  int UnloadUnused();
  bool Unload(std::string_view path);
  std::size_t Count() const;
  /// Asynchronous requests whose completion has not run yet.
  int Pending() const { return pending_; }

 private:
  struct Entry {
    std::shared_ptr<void> strong;  // the cache's own hold; empty after Unload(path)
    std::weak_ptr<void> weak;
  };
  /// What a worker found for an asynchronous load.
  struct FileResult {
    std::string file;  // relative name with extension, for messages
    std::string bytes;
    std::shared_ptr<void> decoded;  // set when the loader decodes on a worker
    std::string error;
  };

  std::shared_ptr<void> Cached(const Key& key);
  void Store(const Key& key, const std::shared_ptr<void>& asset);
  /// Decodes on this thread with the recursion guard; nullptr with `error`.
  std::shared_ptr<void> Decode(const Key& key, const AssetLoader& loader, const std::string& file,
                               const std::string& bytes, std::string& error);
  void Finish(const std::shared_ptr<AssetRequestState>& request, const AssetLoader& loader,
              FileResult result);
  /// Completes `request` from the main queue on the next frame.
  void CompleteNextFrame(const std::shared_ptr<AssetRequestState>& request,
                         std::shared_ptr<void> asset, std::string why);

  Engine& engine_;
  std::map<Key, Entry> entries_;
  std::vector<Key> loading_;
  int pending_ = 0;
};

/// Checks and normalises an asset path; false with `error` for an empty, absolute or escaping one.
bool NormaliseAssetPath(std::string_view path, std::string& out, std::string& error);
/// Finds the file of `path` for `loader` under `root`: the relative name found (with its
/// extension) and its full path; false with `error` listing what was tried.
bool FindAssetFile(const std::string& root, const std::string& path, const AssetLoader& loader,
                   std::string& relative, std::string& full, std::string& error);

}  // namespace kelvo
