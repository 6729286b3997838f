#pragma once
// Paths in the app's persistent data folder.

#include <string>

namespace Orvik::HyperCasual {

class SaveDataPathUtil {
 public:
  /// The app's persistent data folder (created on first use).
  static std::string GetFolderPath();
  /// The folder and `relativePath` joined. A path that is absolute or climbs out of the folder
  /// ("..") is refused with a logged error: the result is empty.
  static std::string MakeFullPath(const std::string& relativePath);
  /// Whether `relativePath` stays inside the folder it is joined to.
  static bool IsInside(const std::string& relativePath);
};

}  // namespace Orvik::HyperCasual
