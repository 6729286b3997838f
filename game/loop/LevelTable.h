#pragma once
// The level templates in play order (a data asset). The table wraps: the level index grows
// without bound and entry index % Count is played.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/core/FieldCodec.h"

namespace kelvo {
class Prefab;
class Transform;
}  // namespace kelvo

namespace Pellora {

class Level;

class LevelTable {
 public:
  struct LevelMetaData {
    /// Resource path of the level template (a prefab whose root carries a Level).
    std::string loadPath;
    /// Identifier of the template, as text; not used at run time.
    std::string guid;
  };

  int Count() const { return static_cast<int>(_levelMetaDataList.size()); }
  /// levelIndex % Count (0 .. Count - 1 for a non-negative index); levelIndex itself when empty.
  int GetActualLevelIndex(int levelIndex) const;
  /// How many times the table has been played through (levelIndex / Count, toward zero).
  int GetLoopCount(int levelIndex) const;
  /// The template of the level, or nullptr after the warning "<loadPath>が存在しません".
  [[nodiscard]] std::shared_ptr<kelvo::Prefab> LoadTemplate(int levelIndex) const;
  /// A copy of the template under `parent` (its local placement kept), or nullptr.
  kelvo::GameObject* Instantiate(int levelIndex, kelvo::Transform* parent) const;
  /// The table resource "LevelTables/<tableName>", or nullptr after the warning.
  [[nodiscard]] static std::shared_ptr<LevelTable> Load(std::string_view tableName);

  static void RegisterType();

  std::vector<LevelMetaData> _levelMetaDataList;
};

}  // namespace Pellora

namespace kelvo {
template <>
struct FieldCodec<Pellora::LevelTable::LevelMetaData> {
  static bool Read(Pellora::LevelTable::LevelMetaData& out, const nlohmann::json& j,
                   FieldContext& ctx);
};
}  // namespace kelvo
