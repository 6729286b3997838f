/*
 * Reads the level entries from data and turns a growing level index into a checked template.
 * LoadTemplate wraps the index, loads the prefab at the entry's path and passes it on only if the
 * level validator accepts it; Instantiate copies what LoadTemplate returns. Callers get nullptr
 * for an empty table, a negative index, a failed load or a refused level.
 */
#include "game/loop/LevelTable.h"

#include "game/board/LevelValidator.h"
#include "kelvo/core/Log.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"

namespace kelvo {

bool FieldCodec<Pellora::LevelTable::LevelMetaData>::Read(Pellora::LevelTable::LevelMetaData& out,
                                                          const nlohmann::json& j,
                                                          FieldContext& ctx) {
  if (!j.is_object())
    return ctx.Fail("expected {\"loadPath\": ..., \"guid\": ...}"), false;
  // Filled apart from the result, so a failure halfway leaves `out` as it was. Both keys are
  // optional; a missing one leaves its string empty.
  Pellora::LevelTable::LevelMetaData m;
  if (auto it = j.find("loadPath"); it != j.end()) {
    if (!FieldCodec<std::string>::Read(m.loadPath, *it, ctx))
      return false;
  }
  if (auto it = j.find("guid"); it != j.end()) {
    if (!FieldCodec<std::string>::Read(m.guid, *it, ctx))
      return false;
  }
  out = std::move(m);
  return true;
}

}  // namespace kelvo

namespace Pellora {

void LevelTable::RegisterType() {
  kelvo::Resources::RegisterData<LevelTable>("LevelTable")
      .Field("_levelMetaDataList", &LevelTable::_levelMetaDataList);
}

int LevelTable::GetActualLevelIndex(int levelIndex) const {
  // With 5 entries, index 12 plays entry 2 and GetLoopCount gives 2. The test for an empty table
  // avoids a division by zero.
  return Count() == 0 ? levelIndex : levelIndex % Count();
}

int LevelTable::GetLoopCount(int levelIndex) const {
  return Count() == 0 ? 0 : levelIndex / Count();
}

std::shared_ptr<kelvo::Prefab> LevelTable::LoadTemplate(int levelIndex) const {
  if (Count() == 0)
    return nullptr;
  const int i = GetActualLevelIndex(levelIndex);
  // The remainder keeps the sign of the index: -1 with 5 entries stays -1, which the cast below
  // would turn into a huge position.
  if (i < 0)
    return nullptr;  // a negative index has no entry
  const std::string& path = _levelMetaDataList[static_cast<std::size_t>(i)].loadPath;
  std::string error;
  auto prefab = std::static_pointer_cast<kelvo::Prefab>(
      kelvo::Resources::LoadUntyped(std::type_index(typeid(kelvo::Prefab)), path, &error));
  if (!prefab) {
    // The missing-file warning as ever, and what was wrong when the file is there but bad.
    kelvo::Log::Warning(path + "が存在しません");
    // An error text starting with "no " counts as a plain missing file, for which the warning is
    // enough; other texts are logged as a refusal.
    if (!error.empty() && error.rfind("no ", 0) != 0)
      kelvo::Log::Error("the level " + path + " is refused: " + error);
    return nullptr;
  }
  std::string why;
  // The template itself is checked, before a copy of it exists, so a refused level never reaches
  // the scene.
  if (!LevelValidator::Check(prefab->Root(), path + kelvo::Prefab::kFileSuffix, why)) {
    kelvo::Log::Error("the level " + path + " is refused: " + why);
    return nullptr;
  }
  return prefab;
}

kelvo::GameObject* LevelTable::Instantiate(int levelIndex, kelvo::Transform* parent) const {
  std::shared_ptr<kelvo::Prefab> t = LoadTemplate(levelIndex);
  return t ? kelvo::Instantiate(*t, parent) : nullptr;
}

std::shared_ptr<LevelTable> LevelTable::Load(std::string_view tableName) {
  const std::string path = "LevelTables/" + std::string(tableName);
  std::string error;
  auto table = std::static_pointer_cast<LevelTable>(
      kelvo::Resources::LoadUntyped(std::type_index(typeid(LevelTable)), path, &error));
  if (!table)
    kelvo::Log::Warning(path + "が存在しません");
  return table;
}

}  // namespace Pellora
