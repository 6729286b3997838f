#pragma once
// Assets loaded by path from the assets folder (Application::DataPath(); the engine's
// `assetsDir`, else the source tree's assets/).
//
// Paths are relative to the assets folder, "/"-separated, without extension ("Tapes/Tape");
// absolute paths and ".." are refused, so authored data cannot reach files outside the folder.
// Each type has a loader with the extensions it reads, tried in order:
//   TextAsset     .txt .json .bytes, then the bare path
//   Prefab        .prefab.json                     (kelvo/resources/Prefab.h)
//   data records  .asset.json .json                (kelvo/resources/DataAssetType.h)
// and other modules register theirs (textures from .png, audio clips from .wav).
//
// Sharing: loaded assets are cached per engine by (path, type), so every reference to one path
// resolves to the same object. An asset is dropped from the cache only by UnloadUnusedAssets or
// Unload, and never while anything else holds its shared_ptr: a later Load of a path that is
// still held returns the same object.
//
// Failures (missing file, bad content, a recursive reference) return nullptr and log one error
// naming the file. Main thread, except the decoders, which may run on a worker.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "kelvo/resources/AssetRequest.h"
#include "kelvo/resources/DataAssetType.h"

namespace kelvo {

/// Where a loader's decoder may run.
enum class DecodeOn {
  Worker,      // thread-safe: touches no scene objects and loads no other assets
  MainThread,  // builds objects or loads other assets (prefabs, data assets)
};

/// Turns a file's bytes into an asset; nullptr with `error` ("<where>: <what>") on failure.
using AssetDecoder = std::function<std::shared_ptr<void>(
    std::span<const std::uint8_t> bytes, const std::string& path, std::string& error)>;

struct AssetLoader {
  std::string typeName;
  std::vector<std::string> extensions;
  AssetDecoder decode;
  DecodeOn decodeOn = DecodeOn::Worker;
};

class Resources {
 public:
  template <class T>
  using Decoder = std::function<std::shared_ptr<T>(std::span<const std::uint8_t> bytes,
                                                   const std::string& path, std::string& error)>;

  /// Registers (or replaces) the loader of T: files `path + extension` for each extension in
  /// order ("" = the bare path); `decode` gets the bytes and the asset path. Any thread.
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions, Decoder<T> decode,
                             DecodeOn decodeOn = DecodeOn::Worker, std::string typeName = {}) {
    AssetLoader loader;
    loader.typeName = typeName.empty() ? TypeName(typeid(T)) : std::move(typeName);
    loader.extensions = std::move(extensions);
    loader.decode = [decode = std::move(decode)](std::span<const std::uint8_t> bytes,
                                                 const std::string& path,
                                                 std::string& error) -> std::shared_ptr<void> {
      return decode(bytes, path, error);
    };
    loader.decodeOn = decodeOn;
    RegisterLoaderFor(std::type_index(typeid(T)), std::move(loader));
  }

  /// Registers the data-asset record type T under `name` (its loader too); returns a builder
  /// that binds its fields. Registering again replaces the fields.
  template <class T>
  static DataTypeBuilder<T> RegisterData(std::string name) {
    DataAssetType& type = RegisterDataType(std::type_index(typeid(T)), std::move(name), [] {
      return std::shared_ptr<void>(std::make_shared<T>());
    });
    return DataTypeBuilder<T>(type);
  }

  /// The asset of type T at `path` (loaded on first use, then shared); nullptr (logged).
  template <class T>
  [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadUntyped(std::type_index(typeid(T)), path));
  }

  /// Starts loading T at `path` on a worker; `done` (optional) runs on the main thread when it
  /// has finished, with nullptr on failure (logged). A cached asset completes next frame too.
  template <class T>
  static AssetRequest<T> LoadAsync(std::string_view path,
                                   std::function<void(const std::shared_ptr<T>&)> done = {}) {
    AssetRequest<T> request(LoadAsyncUntyped(std::type_index(typeid(T)), path));
    if (done)
      request.OnCompleted(std::move(done));
    return request;
  }

  /// The type name of the asset at `path` as a load without a type would see it, `ignore`
  /// aside: the loader whose file name there is the longest match ("x.prefab.json" over
  /// "x.json"); a data record counts only for the type its file declares. Empty when no other
  /// loader finds a file there. Main thread (reads files).
  static std::string AssetTypeAt(std::string_view path,
                                 std::type_index ignore = std::type_index(typeid(void)));

  /// True when an asset of type T at `path` is in the cache.
  template <class T>
  static bool IsLoaded(std::string_view path) {
    return IsLoadedUntyped(std::type_index(typeid(T)), path);
  }

  /// Drops every cached asset that nothing outside the cache holds (repeatedly, so assets held
  /// only by dropped assets go too); returns how many were dropped.
  static int UnloadUnusedAssets();
  /// Releases the cache's hold on every asset at `path`: it goes as soon as nobody else holds
  /// it; until then Load still returns it. Returns false when nothing was cached at `path`.
  static bool Unload(std::string_view path);
  /// Number of assets in the cache.
  static std::size_t LoadedCount();
  /// Asynchronous loads whose completion has not run yet. A load finishes in wall time, on a
  /// worker, so after N frames this may still count it; 0 without a running engine.
  static int PendingLoads();

  /// Untyped Load. With `error` given, a failure is reported there instead of being logged.
  [[nodiscard]] static std::shared_ptr<void> LoadUntyped(std::type_index type,
                                                         std::string_view path,
                                                         std::string* error = nullptr);
  static std::shared_ptr<AssetRequestState> LoadAsyncUntyped(std::type_index type,
                                                             std::string_view path);
  static bool IsLoadedUntyped(std::type_index type, std::string_view path);
  static void RegisterLoaderFor(std::type_index type, AssetLoader loader);
  static DataAssetType& RegisterDataType(std::type_index type, std::string name,
                                         std::function<std::shared_ptr<void>()> create);
  /// The registered data type called `name`, or nullptr.
  static const DataAssetType* FindDataType(std::string_view name);
  /// A readable name of a C++ type (for messages).
  static std::string TypeName(std::type_index type);
};

}  // namespace kelvo
