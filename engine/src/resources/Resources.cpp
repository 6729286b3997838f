#include "kelvo/resources/Resources.h"

#include "AssetCache.h"
#include "LoaderRegistry.h"
#include "kelvo/core/Log.h"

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
