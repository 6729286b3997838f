/*
 * Turns a relative path into a full one under the app's data folder; MakeFullPath joins only what
 * IsInside accepts.
 */
#include "framework/hypercasual/save/SaveDataPathUtil.h"

#include <filesystem>

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

std::string SaveDataPathUtil::GetFolderPath() {
  return kelvo::Application::PersistentDataPath();
}

bool SaveDataPathUtil::IsInside(const std::string& relativePath) {
  const std::filesystem::path p(relativePath);
  // Joining a rooted path would replace the folder instead of extending it. On Windows "C:x" has a
  // root name without being absolute.
  if (relativePath.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
    return false;
  }
  // Compares whole components: "a/../b" is refused, "a..b" passes.
  for (const auto& part : p) {
    if (part == "..")
      return false;
  }
  return true;
}

std::string SaveDataPathUtil::MakeFullPath(const std::string& relativePath) {
  if (!IsInside(relativePath)) {
    kelvo::Log::Error("SaveDataPathUtil.MakeFullPath: refused a path outside the data folder: \"" +
                      relativePath + "\"");
    return {};
  }
  return (std::filesystem::path(GetFolderPath()) / relativePath).string();
}

}  // namespace Orvik::HyperCasual
