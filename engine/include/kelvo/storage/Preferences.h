#pragma once
// Static access to the current engine's preference store (see PreferenceStore for the file and
// its rules). Main thread; without a running engine getters return their defaults and setters
// do nothing.

#include <string>

namespace kelvo {

class Preferences {
 public:
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  /// Removes every key (the file is rewritten at the next save).
  static void DeleteAll();
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = {});
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  /// Flushes the store to disk at once; false (logged) when the write failed.
  [[nodiscard]] static bool Save();
};

}  // namespace kelvo
