#pragma once
// The process-wide table of asset loaders and data-asset types (facts of the program, like the
// component registry). Any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kelvo/resources/Resources.h"

namespace kelvo {

class LoaderRegistry {
 public:
  static LoaderRegistry& Instance();

  void Register(std::type_index type, AssetLoader loader);
  /// A copy of the loader of `type` (so a worker can use it without the lock).
  std::optional<AssetLoader> Find(std::type_index type) const;
  /// Copies of every loader, with their types.
  std::vector<std::pair<std::type_index, AssetLoader>> All() const;

  DataAssetType& RegisterData(std::type_index type, std::string name,
                              std::function<std::shared_ptr<void>()> create);
  const DataAssetType* FindData(std::type_index type) const;
  const DataAssetType* FindData(std::string_view name) const;

 private:
  LoaderRegistry();

  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, AssetLoader> loaders_;
  std::unordered_map<std::type_index, std::unique_ptr<DataAssetType>> data_;
};

/// Decodes a data asset of the registered record type `type`.
[[nodiscard]] std::shared_ptr<void> DecodeDataAsset(std::type_index type,
                                                    std::span<const std::uint8_t> bytes,
                                                    const std::string& path, std::string& error);

/// Parses JSON bytes; nullopt with `error` naming the line and column.
[[nodiscard]] std::optional<nlohmann::json> ParseJson(std::span<const std::uint8_t> bytes,
                                                      std::string& error);

}  // namespace kelvo
