#pragma once
// A level loaded for the tools: a headless engine over an asset folder (the editor flag on, so
// the game's editor-only checks log), the level copied into the scene and initialised for a
// level index exactly as the game does (Level::Initialize without a game manager), which builds
// the cover graph and deals the colours.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "kelvo/core/Engine.h"

namespace kelvo {
class GameObject;
class Prefab;
}  // namespace kelvo

namespace Pellora {
class Level;
class LevelTable;
}  // namespace Pellora

namespace Pellora::Authoring {

class LevelSession {
 public:
  /// Starts the engine over `assetsDir` (empty: the tree's assets) with `screenWidth` ×
  /// `screenHeight` pixels.
  explicit LevelSession(std::string assetsDir = {}, int screenWidth = 1080,
                        int screenHeight = 1920);
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  /// A level template by resource path ("Levels/Level001") or by file (*.prefab.json); nullptr
  /// with `error` set when it cannot be read or has no Level at its root.
  [[nodiscard]] std::shared_ptr<kelvo::Prefab> LoadTemplate(const std::string& level,
                                                            std::string& error);
  /// A level template from prefab JSON (not cached by the resources; `name` names it in errors);
  /// nullptr with `error` set when it cannot be built or has no Level at its root.
  std::shared_ptr<kelvo::Prefab> TemplateFromJson(const nlohmann::json& json,
                                                  const std::string& name, std::string& error);
  /// A level table by name ("Main" or "LevelTables/Main"); nullptr with `error` set when it
  /// cannot be read or is empty.
  [[nodiscard]] std::shared_ptr<LevelTable> LoadTable(const std::string& tableName,
                                                      std::string& error);
  /// Copies `templ` into the scene (replacing the previous copy at once) and initialises it for
  /// `levelIndex`; nullptr when the root carries no Level.
  Level* Open(const std::shared_ptr<kelvo::Prefab>& templ, int levelIndex);
  /// Destroys the open copy at once.
  void Close();
  /// The open copy's root, or nullptr.
  kelvo::GameObject* Root() const { return root_; }
  /// Errors and warnings the engine logged since the last call (and clears them).
  std::vector<std::string> TakeLog();

  kelvo::Engine& GetEngine() { return *engine_; }
  const std::string& AssetsDir() const { return assetsDir_; }

 private:
  std::string assetsDir_;
  std::string dataDir_;
  std::unique_ptr<kelvo::Engine> engine_;
  kelvo::GameObject* root_ = nullptr;
  std::uint64_t logSubscription_ = 0;
  std::vector<std::string> log_;
};

}  // namespace Pellora::Authoring
