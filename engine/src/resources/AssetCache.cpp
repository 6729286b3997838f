/*
 * Loads assets on demand and hands out one shared object per normalised path and type. A
 * synchronous load checks the cache, finds the loader and file, decodes and stores the result. An
 * asynchronous load reads the file on a worker, decodes there or on the main thread as the loader
 * asks, and finishes through the engine's queue. The cache entries, the stack of running decodes
 * and the pending count are touched only outside the worker job, so they carry no lock.
 */
#include "AssetCache.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "LoaderRegistry.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/CoreTypes.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Turns each outcome of a decoder into either an asset or a non-empty `error`. Exceptions derived
// from std::exception, and all others, stop here, so Decode can pop its loading stack and a worker
// job can still post its result.
std::shared_ptr<void> SafeDecode(const AssetLoader& loader, const std::string& bytes,
                                 const std::string& path, std::string& error) {
  try {
    std::shared_ptr<void> asset = loader.decode(AsBytes(bytes), path, error);
    if (!asset && error.empty())
      error = "the " + loader.typeName + " decoder gave nothing";
    return asset;
  } catch (const std::exception& e) {
    error = std::string("decoder failed: ") + e.what();
  } catch (...) {
    error = "decoder failed";
  }
  return nullptr;
}

// Uses one channel only: a caller that passes `error` gets the text and no log line.
void Report(const std::string& message, std::string* error) {
  if (error) {
    *error = message;
  } else {
    Log::Error("Resources: " + message);
  }
}

}  // namespace

// Works on the text alone, without looking at the disk, and gives one spelling per asset:
// "ui/./a/../icon" becomes "ui/icon", so both share a cache key. `out` may be written even when
// the call fails.
bool NormaliseAssetPath(std::string_view path, std::string& out, std::string& error) {
  if (path.empty()) {
    error = "empty asset path";
    return false;
  }
  const fs::path p(path);
  // Backslashes are refused so that a path means the same on every platform.
  if (p.is_absolute() || path.find('\\') != std::string_view::npos) {
    error = "asset path \"" + std::string(path) + "\" must be relative to the assets folder";
    return false;
  }
  const fs::path n = p.lexically_normal();
  // After normalising, ".." remains only where the path climbs above its start: "a/../b" is now
  // "b", but "a/../../b" is "../b" and is refused. Comparing whole parts lets a name such as
  // "a..b" through.
  for (const auto& part : n) {
    if (part == "..") {
      error = "asset path \"" + std::string(path) + "\" leaves the assets folder";
      return false;
    }
  }
  out = n.generic_string();
  if (out.empty() || out == ".") {
    error = "empty asset path";
    return false;
  }
  return true;
}

// The loader's extension order decides when several files match: with ".asset.json" before
// ".json", "item" picks item.asset.json even if item.json exists. `relative` and `full` are left
// alone on failure.
bool FindAssetFile(const std::string& root, const std::string& path, const AssetLoader& loader,
                   std::string& relative, std::string& full, std::string& error) {
  std::string tried;
  for (const std::string& ext : loader.extensions) {
    const std::string name = path + ext;
    const std::string candidate = (fs::path(root) / name).string();
    if (AtomicFile::Exists(candidate)) {
      relative = name;
      full = candidate;
      return true;
    }
    tried += (tried.empty() ? "" : ", ") + name;
  }
  error = "no " + loader.typeName + " file for \"" + path + "\" (looked for " + tried + " in " +
          root + ")";
  return false;
}

AssetCache::AssetCache(Engine& engine) : engine_(engine) {
  RegisterCoreTypes();
}

// Returns the live object for `key`, or nullptr. After Unload the weak pointer can still reach an
// object that others hold, so a new request gets that same object instead of a second copy. An
// entry whose object has died is erased.
std::shared_ptr<void> AssetCache::Cached(const Key& key) {
  auto it = entries_.find(key);
  if (it == entries_.end())
    return nullptr;
  if (it->second.strong)
    return it->second.strong;
  std::shared_ptr<void> alive = it->second.weak.lock();
  if (alive) {
    it->second.strong = alive;  // asked for again: the cache holds it again
  } else {
    entries_.erase(it);
  }
  return alive;
}

void AssetCache::Store(const Key& key, const std::shared_ptr<void>& asset) {
  entries_[key] = Entry{asset, asset};
}

// Only looks: unlike Cached, it neither takes the strong hold back nor erases a dead entry. A bad
// path simply counts as not loaded.
bool AssetCache::IsLoaded(std::type_index type, std::string_view path) const {
  std::string norm, error;
  if (!NormaliseAssetPath(path, norm, error))
    return false;
  auto it = entries_.find({norm, type});
  return it != entries_.end() && (it->second.strong || !it->second.weak.expired());
}

std::shared_ptr<void> AssetCache::Decode(const Key& key, const AssetLoader& loader,
                                         const std::string& file, const std::string& bytes,
                                         std::string& error) {
  // `loading_` is the stack of decodes in progress. If decoding "a" loads "b", which loads "a"
  // again, the key is found and the error reads "a -> b -> a"; without this check the loads would
  // recurse until the stack ran out.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    std::string chain;
    for (const Key& k : loading_)
      chain += k.first + " -> ";
    error = "recursive reference: " + chain + key.first;
    return nullptr;
  }
  loading_.push_back(key);
  std::string why;
  // SafeDecode lets no decoder exception out, so the pop below matches the push.
  std::shared_ptr<void> asset = SafeDecode(loader, bytes, key.first, why);
  loading_.pop_back();
  if (!asset)
    error = file + ": " + why;
  return asset;
}

// Without `error`, failures go to the log. Decoders may call back into this method for nested
// assets, and Decode then guards against cycles.
std::shared_ptr<void> AssetCache::Load(std::type_index type, std::string_view path,
                                       std::string* error) {
  std::string norm, why;
  if (!NormaliseAssetPath(path, norm, why)) {
    Report(why, error);
    return nullptr;
  }
  const Key key{norm, type};
  // Checked before the loader lookup and any disk access, so a hit costs neither.
  if (std::shared_ptr<void> hit = Cached(key))
    return hit;
  const std::optional<AssetLoader> loader = LoaderRegistry::Instance().Find(type);
  if (!loader) {
    Report("no loader for " + Resources::TypeName(type) + " (asked for \"" + norm + "\")", error);
    return nullptr;
  }
  std::string relative, full;
  if (!FindAssetFile(Application::DataPath(), norm, *loader, relative, full, why)) {
    Report(why, error);
    return nullptr;
  }
  const std::optional<std::string> bytes = AtomicFile::Read(full);
  if (!bytes) {
    Report(relative + ": cannot read the file", error);
    return nullptr;
  }
  std::shared_ptr<void> asset = Decode(key, *loader, relative, *bytes, why);
  if (!asset) {
    Report(why, error);
    return nullptr;
  }
  // A nested load may have stored the same key meanwhile only through recursion, which Decode
  // refuses; so this is the first copy.
  Store(key, asset);
  return asset;
}

// Returns a request at once and completes it later, even for a bad path or a cached asset, so the
// caller has time to attach callbacks. Failures are logged as well as stored in the request.
std::shared_ptr<AssetRequestState> AssetCache::LoadAsync(std::type_index type,
                                                         std::string_view path) {
  auto request = std::make_shared<AssetRequestState>();
  request->type = type;
  request->path = std::string(path);
  std::string norm, why;
  if (!NormaliseAssetPath(path, norm, why)) {
    Log::Error("Resources: " + why);
    CompleteNextFrame(request, nullptr, why);
    return request;
  }
  // Finish rebuilds the cache key from the request, so the path must be the normalised one by now.
  request->path = norm;
  const Key key{norm, type};
  if (std::shared_ptr<void> hit = Cached(key)) {
    CompleteNextFrame(request, hit, {});
    return request;
  }
  const std::optional<AssetLoader> loader = LoaderRegistry::Instance().Find(type);
  if (!loader) {
    why = "no loader for " + Resources::TypeName(type) + " (asked for \"" + norm + "\")";
    Log::Error("Resources: " + why);
    CompleteNextFrame(request, nullptr, why);
    return request;
  }
  // Counted here and taken back in Finish, which runs once for each posted job.
  ++pending_;
  Engine* engine = &engine_;
  AssetCache* self = this;
  engine_.Workers().Post(
      [engine, self, request, job = *loader, norm, root = Application::DataPath()]() mutable {
        FileResult result;
        std::string full;
        if (FindAssetFile(root, norm, job, result.file, full, result.error)) {
          std::optional<std::string> bytes = AtomicFile::Read(full);
          if (!bytes) {
            result.error = result.file + ": cannot read the file";
          } else if (job.decodeOn == DecodeOn::Worker) {
            std::string reason;
            // Calls SafeDecode directly, because `loading_` belongs to the main thread and Decode
            // would touch it here.
            result.decoded = SafeDecode(job, *bytes, norm, reason);
            if (!result.decoded)
              result.error = result.file + ": " + reason;
          } else {
            result.bytes = std::move(*bytes);
          }
        }
        // Posted on failure too; otherwise the request would never complete and the pending count
        // would stay up.
        engine->Queue().Post(
            [self, request, job = std::move(job), result = std::move(result)]() mutable {
              self->Finish(request, job, std::move(result));
            });
      });
  return request;
}

// Does its own counting, so callers must not raise `pending_` as well.
void AssetCache::CompleteNextFrame(const std::shared_ptr<AssetRequestState>& request,
                                   std::shared_ptr<void> asset, std::string why) {
  ++pending_;
  engine_.Queue().Post([this, request, asset = std::move(asset), why = std::move(why)]() mutable {
    // Lowered before Complete, so a callback that asks for Pending no longer sees this request.
    --pending_;
    request->Complete(std::move(asset), std::move(why));
  });
}

void AssetCache::Finish(const std::shared_ptr<AssetRequestState>& request,
                        const AssetLoader& loader, FileResult result) {
  --pending_;
  const Key key{request->path, request->type};
  // A synchronous load of the same asset may have finished first: keep that object.
  if (std::shared_ptr<void> hit = Cached(key)) {
    request->Complete(hit, {});
    return;
  }
  std::shared_ptr<void> asset = std::move(result.decoded);
  std::string why = std::move(result.error);
  // Worker failures arrive with a message, so an empty `why` without an asset means the loader
  // wants the main thread and `bytes` holds the file.
  if (!asset && why.empty())
    asset = Decode(key, loader, result.file, result.bytes, why);
  if (!asset) {
    Log::Error("Resources: " + why);
    request->Complete(nullptr, why);
    return;
  }
  Store(key, asset);
  request->Complete(asset, {});
}

// Drops entries nobody outside the cache holds, and returns how many. Passes repeat until one
// removes nothing: if A holds B and B comes first in the map, the first pass sees B with two
// owners and drops A, and the second drops B.
int AssetCache::UnloadUnused() {
  int dropped = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
      Entry& e = it->second;
      // A use count of 1 is the cache's own hold.
      const bool unused = e.strong ? e.strong.use_count() == 1 : e.weak.expired();
      if (unused) {
        e.strong.reset();  // may release other assets, found on the next pass
        it = entries_.erase(it);
        ++dropped;
        changed = true;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

// Releases the cache's hold on this path for every type stored under it. Objects still in use
// elsewhere keep a weak entry, so a later load finds them again. Returns whether anything was
// alive beforehand.
bool AssetCache::Unload(std::string_view path) {
  std::string norm, why;
  if (!NormaliseAssetPath(path, norm, why))
    return false;
  bool found = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first.first != norm) {
      ++it;
      continue;
    }
    found |= it->second.strong || !it->second.weak.expired();
    it->second.strong.reset();
    if (it->second.weak.expired()) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  return found;
}

// Skips entries whose object has died but which have not been erased yet.
std::size_t AssetCache::Count() const {
  std::size_t n = 0;
  for (const auto& [key, e] : entries_)
    n += (e.strong || !e.weak.expired()) ? 1 : 0;
  return n;
}

// Takes effect once; later calls are ignored.
void AssetRequestState::Complete(std::shared_ptr<void> result, std::string why) {
  if (done)
    return;
  done = true;
  asset = std::move(result);
  error = std::move(why);
  // Moved out before running, so a callback that changes `callbacks` cannot upset this loop.
  auto run = std::move(callbacks);
  callbacks.clear();
  for (auto& cb : run)
    cb(asset);
}

}  // namespace kelvo
