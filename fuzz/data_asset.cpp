// A data asset (GameSettings, LevelTable, ColorSetList, ColorSet) loaded through the resources
// from an asset folder of its own, as the game loads its settings and tables.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "game/GameTypes.h"
#include "game/board/ColorSet.h"
#include "game/board/ColorSetList.h"
#include "game/loop/GameSettings.h"
#include "game/loop/LevelTable.h"
#include "kelvo/core/Engine.h"
#include "kelvo/resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  // The process id in the name keeps fuzzing processes that run side by side from overwriting each
  // other's asset file.
  static const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                              ("pellora-fuzz-assets-" + std::to_string(::getpid()));
  // Never destroyed: at exit its objects would outlive the engine's static tables.
  static kelvo::Engine& engine = *new kelvo::Engine([] {
    // Creating the inner folder also creates `folder` itself, which the asset write below needs;
    // this runs once, with the engine.
    std::filesystem::create_directories(folder / "data");
    kelvo::EngineConfig c;
    c.assetsDir = folder.string();
    c.dataDir = (folder / "data").string();
    return c;
  }());
  // The comma expression turns a void call into a static initialiser, so the types are registered
  // once, on the first input and after the engine exists.
  static const bool registered = (Pellora::RegisterGameTypes(), true);
  (void)engine;
  (void)registered;
  // With exceptions off, malformed text gives a discarded value; that is no object, so the type
  // falls back to GameSettings.
  const nlohmann::json j = nlohmann::json::parse(pellora_fuzz::Text(data, size), nullptr, false);
  const std::string type = j.is_object() && j.contains("type") && j["type"].is_string()
                               ? j["type"].get<std::string>()
                               : "GameSettings";
  std::type_index index = std::type_index(typeid(Pellora::GameSettings));
  if (type == "LevelTable")
    index = std::type_index(typeid(Pellora::LevelTable));
  else if (type == "ColorSetList")
    index = std::type_index(typeid(Pellora::ColorSetList));
  else if (type == "ColorSet")
    index = std::type_index(typeid(Pellora::ColorSet));
  {
    // The raw bytes are written, not `j`, so malformed JSON reaches the loader too. The block
    // closes the stream, which flushes the file before it is loaded.
    std::ofstream out(folder / "Fuzz.asset.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  (void)kelvo::Resources::LoadUntyped(index, "Fuzz", &error);
  // Each input reuses the name "Fuzz", so this one's asset must be dropped before the next.
  kelvo::Resources::Unload("Fuzz");
  return 0;
}
