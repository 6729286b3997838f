/*
 * Static entry points that pass asset requests to the current engine's AssetCache and type
 * registrations to the process-wide LoaderRegistry. The cache is looked up anew on each call, so
 * nothing here keeps state between calls. Without a running engine, loads fail with a logged
 * error, while the queries and unloads quietly return false or 0. AssetTypeAt does its own work:
 * it tries the registered loaders against the files on disk.
 */
#include "kelvo/resources/Resources.h"

#include "AssetCache.h"
#include "LoaderRegistry.h"
#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"

namespace kelvo {
namespace {

AssetCache* Cache(std::string_view what, std::string_view path) {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Resources::" + std::string(what) + "(\"" + std::string(path) +
               "\") needs a running engine");
    return nullptr;
  }
  return &e->Module<AssetCache>();
}

}  // namespace

// Without an engine the reason goes to the log and `error` is not written.
std::shared_ptr<void> Resources::LoadUntyped(std::type_index type, std::string_view path,
                                             std::string* error) {
  AssetCache* cache = Cache("Load", path);
  return cache ? cache->Load(type, path, error) : nullptr;
}

std::shared_ptr<AssetRequestState> Resources::LoadAsyncUntyped(std::type_index type,
                                                               std::string_view path) {
  AssetCache* cache = Cache("LoadAsync", path);
  if (cache)
    return cache->LoadAsync(type, path);
  // Hands back a request that is already completed with an error, so the caller can treat it like
  // any other request instead of testing for null.
  auto failed = std::make_shared<AssetRequestState>();
  failed->type = type;
  failed->path = std::string(path);
  failed->Complete(nullptr, "no running engine");
  return failed;
}

bool Resources::IsLoadedUntyped(std::type_index type, std::string_view path) {
  Engine* e = Engine::Current();
  return e && e->Module<AssetCache>().IsLoaded(type, path);
}

// Names the type whose loader best matches the file at `path`, leaving out `ignore`. The result is
// empty if the path cannot be normalised or nothing matches.
std::string Resources::AssetTypeAt(std::string_view path, std::type_index ignore) {
  std::string norm, why;
  if (!NormaliseAssetPath(path, norm, why))
    return {};
  const std::string root = Application::DataPath();
  std::string best;
  std::size_t bestLength = 0;
  bool found = false;
  bool bestIsData = false;
  for (const auto& [type, loader] : LoaderRegistry::Instance().All()) {
    if (type == ignore)
      continue;
    std::string relative, full;
    if (!FindAssetFile(root, norm, loader, relative, full, why))
      continue;
    const DataAssetType* data = LoaderRegistry::Instance().FindData(type);
    if (data) {
      // Data records share their extensions: only the type the file names is a match.
      const std::optional<std::string> bytes = AtomicFile::Read(full);
      std::string parseError;
      const std::optional<nlohmann::json> j =
          bytes ? ParseJson({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                            parseError)
                : std::nullopt;
      // A data file that cannot be read or parsed, or that names another type, is no match.
      if (!j || !j->is_object() || !j->contains("type") || (*j)["type"] != data->name)
        continue;
    }
    const std::size_t length = relative.size();
    // The longest relative path wins, so 16 characters beat 11. On equal length a data type beats
    // a plain one, and within the same kind the alphabetically smaller type name wins. These ties
    // must be settled here because the registry's hash map has no fixed order.
    const bool better = !found || length > bestLength ||
                        (length == bestLength && data && !bestIsData) ||
                        (length == bestLength && !data == !bestIsData && loader.typeName < best);
    if (better) {
      found = true;
      best = loader.typeName;
      bestLength = length;
      bestIsData = data != nullptr;
    }
  }
  return best;
}

int Resources::UnloadUnusedAssets() {
  Engine* e = Engine::Current();
  return e ? e->Module<AssetCache>().UnloadUnused() : 0;
}

bool Resources::Unload(std::string_view path) {
  Engine* e = Engine::Current();
  return e && e->Module<AssetCache>().Unload(path);
}

std::size_t Resources::LoadedCount() {
  Engine* e = Engine::Current();
  return e ? e->Module<AssetCache>().Count() : 0;
}

int Resources::PendingLoads() {
  Engine* e = Engine::Current();
  return e ? e->Module<AssetCache>().Pending() : 0;
}

// Needs no engine, so types can be registered before one runs.
void Resources::RegisterLoaderFor(std::type_index type, AssetLoader loader) {
  LoaderRegistry::Instance().Register(type, std::move(loader));
}

DataAssetType& Resources::RegisterDataType(std::type_index type, std::string name,
                                           std::function<std::shared_ptr<void>()> create) {
  return LoaderRegistry::Instance().RegisterData(type, std::move(name), std::move(create));
}

const DataAssetType* Resources::FindDataType(std::string_view name) {
  return LoaderRegistry::Instance().FindData(name);
}

}  // namespace kelvo
