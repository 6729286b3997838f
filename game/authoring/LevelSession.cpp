/*
 * Runs a headless engine for the tools and keeps at most one level copy in its scene. A template
 * comes from LoadTemplate or TemplateFromJson, which both put its root through the level
 * validator; Open then replaces the previous copy and initialises the new one for a level index.
 * Meanwhile a log subscription gathers the engine's warnings and errors until TakeLog empties the
 * list. The Level that Open returns belongs to the scene and is gone after the next Open or Close.
 */
#include "game/authoring/LevelSession.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/GameTypes.h"
#include "game/board/Level.h"
#include "game/board/LevelValidator.h"
#include "game/loop/LevelTable.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/physics/RegisterTypes.h"
#include "kelvo/render/RegisterTypes.h"
#include "kelvo/resources/Prefab.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/AtomicFile.h"
#include "kelvo/ui/UITypes.h"

namespace Pellora::Authoring {
namespace {

constexpr std::string_view kPrefabSuffix = ".prefab.json";

// One mutex shared by all sessions, created on first use. It guards log_ both in the log callback
// and in TakeLog.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

/// A fresh private folder for the engine's data (the tools keep nothing).
std::string TempDataDir() {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec)
    base = "/tmp";
  // mkdtemp writes the chosen name over the X's in place, so it needs this string's own writable
  // buffer.
  std::string pattern = (base / "pellora-levels-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return (base / "pellora-levels").string();
  return pattern;
}

}  // namespace

LevelSession::LevelSession(std::string assetsDir, int screenWidth, int screenHeight)
    : assetsDir_(assetsDir.empty() ? std::string(KELVO_DEFAULT_ASSETS_DIR) : std::move(assetsDir)) {
  // Subscribes before the types are registered and the engine starts, so that warnings from
  // start-up are caught too. The callback holds `this`, so it must be unsubscribed before the
  // session goes away.
  logSubscription_ = kelvo::Log::Subscribe(
      [this](kelvo::LogLevel level, const std::string& message, const std::string&) {
        if (level == kelvo::LogLevel::Info)
          return;
        std::lock_guard lock(LogMutex());
        log_.push_back(message);
      });
  kelvo::physics::RegisterTypes();
  kelvo::render::RegisterTypes();
  kelvo::ui::RegisterTypes();
  RegisterGameTypes();
  kelvo::EngineConfig c;
  c.headless = true;
  c.seed = 0;
  c.isEditor = true;  // the game's editor-only consistency logs speak up in the tool
  c.assetsDir = assetsDir_;
  dataDir_ = TempDataDir();
  c.dataDir = dataDir_;
  c.screenWidth = screenWidth;
  c.screenHeight = screenHeight;
  c.appName = "pellora-levels";
  engine_ = std::make_unique<kelvo::Engine>(c);
}

// The order matters: the copy is destroyed while the engine still lives, the engine stops while
// its log messages can still be received, and the data folder goes last, when the engine no longer
// uses it. The error code keeps a failed removal from throwing out of the destructor.
LevelSession::~LevelSession() {
  Close();
  engine_.reset();
  kelvo::Log::Unsubscribe(logSubscription_);
  std::error_code ec;
  std::filesystem::remove_all(dataDir_, ec);
}

std::shared_ptr<kelvo::Prefab> LevelSession::LoadTemplate(const std::string& level,
                                                          std::string& error) {
  std::shared_ptr<kelvo::Prefab> templ;
  std::error_code ec;
  // The suffix alone marks a file, even one that does not exist; any other name counts as a file
  // only if there is one at that path. The rest are resource paths.
  if (EndsWith(level, kPrefabSuffix) || std::filesystem::is_regular_file(level, ec)) {
    // A file: through the resources when it lies in the asset folder (shared like the game's),
    // else parsed here (the prefabs it names still come from the asset folder).
    const auto file = std::filesystem::weakly_canonical(level, ec);
    const auto assets = std::filesystem::weakly_canonical(assetsDir_, ec);
    const auto rel = file.lexically_relative(assets).generic_string();
    // A relative path that is empty or starts with ".." lies outside the asset folder. Inside it,
    // the suffix is cut off to get the resource path: Levels/Level001.prefab.json loads as
    // "Levels/Level001".
    if (!rel.empty() && rel.rfind("..", 0) != 0 && EndsWith(rel, kPrefabSuffix)) {
      templ =
          kelvo::Resources::Load<kelvo::Prefab>(rel.substr(0, rel.size() - kPrefabSuffix.size()));
    } else {
      templ = kelvo::Prefab::FromFile(level, error);
      if (!templ)
        return nullptr;
    }
  } else {
    templ = kelvo::Resources::Load<kelvo::Prefab>(level);
  }
  // The reason for a failed load is in the log, so the gathered lines are added to the error. This
  // empties the log, and may include older lines that nobody has taken yet.
  if (!templ) {
    error = level + ": cannot be loaded";
    for (const std::string& line : TakeLog())
      error += "\n  " + line;
    return nullptr;
  }
  std::string why;
  if (!LevelValidator::Check(templ->Root(), level, why)) {
    error = why;
    return nullptr;
  }
  return templ;
}

std::shared_ptr<kelvo::Prefab> LevelSession::TemplateFromJson(const nlohmann::json& json,
                                                              const std::string& name,
                                                              std::string& error) {
  std::string why;
  std::shared_ptr<kelvo::Prefab> templ = kelvo::Prefab::FromJson(json, name, why);
  if (!templ) {
    error = name + ": " + why;
    return nullptr;
  }
  if (!LevelValidator::Check(templ->Root(), name, why)) {
    error = why;
    return nullptr;
  }
  return templ;
}

Level* LevelSession::Open(const std::shared_ptr<kelvo::Prefab>& templ, int levelIndex) {
  Close();
  if (!templ)
    return nullptr;
  root_ = kelvo::Instantiate(templ, nullptr);
  // Without a Level the copy still stays in the scene as root_, until the next Close removes it.
  Level* level = root_ ? root_->GetComponent<Level>() : nullptr;
  if (!level)
    return nullptr;
  level->Initialize({}, levelIndex);
  return level;
}

void LevelSession::Close() {
  // At once: the previous copy's colliders must not reach the next copy's probes.
  if (root_)
    kelvo::DestroyImmediate(root_);
  root_ = nullptr;
}

std::vector<std::string> LevelSession::TakeLog() {
  std::lock_guard lock(LogMutex());
  std::vector<std::string> out;
  // Swapping with an empty list hands over the lines and clears log_ in one step under the lock.
  out.swap(log_);
  return out;
}

std::shared_ptr<LevelTable> LevelSession::LoadTable(const std::string& tableName,
                                                    std::string& error) {
  std::string name = tableName;
  // "LevelTables/" is 12 characters long, so "LevelTables/Main" becomes "Main"; a bare name passes
  // unchanged.
  if (name.rfind("LevelTables/", 0) == 0)
    name = name.substr(12);
  std::shared_ptr<LevelTable> table = LevelTable::Load(name);
  if (!table || table->Count() == 0) {
    error = "LevelTables/" + name + ": cannot be read or is empty";
    return nullptr;
  }
  return table;
}

}  // namespace Pellora::Authoring
