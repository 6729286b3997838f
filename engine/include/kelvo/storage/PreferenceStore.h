#pragma once
// The key-value preference store of one engine, behind the `Preferences` statics.
//
// Values are strings, ints or floats, kept in one JSON object in
// Application::PersistentDataPath()/prefs.json: {"key": value, ...}, an int as a JSON integer,
// a float as a JSON number with a fraction or exponent, a string as a JSON string. The file is
// read on first use; a missing file is an empty store. Every save also writes "prefs.json.bak",
// the last good copy; an unreadable file is set aside as "prefs.json.damaged-N" (logged) and the
// copy read instead. Temporary files of interrupted saves are removed at the first read. Save
// writes through AtomicFile; the store also saves
// when the engine quits and when it is destroyed, if anything changed. Getters are strict about
// types: reading an int key as a float gives the default. Main thread.

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

#include "kelvo/core/Engine.h"

namespace kelvo {

class PreferenceStore final : public EngineModule {
 public:
  using Value = std::variant<std::string, int, float>;

  static constexpr const char* kFileName = "prefs.json";

  explicit PreferenceStore(Engine& engine);
  ~PreferenceStore() override;

  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  int GetInt(const std::string& key, int defaultValue);
  float GetFloat(const std::string& key, float defaultValue);
  std::string GetString(const std::string& key, const std::string& defaultValue);
  void SetInt(const std::string& key, int value);
  /// A non-finite value is refused (logged): JSON cannot hold it.
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  /// Writes the store to disk now if it changed; false (logged) when the write failed.
  [[nodiscard]] bool Save();
  /// The file the store lives in.
  const std::string& FilePath();

 private:
  void EnsureLoaded();
  /// The values of a JSON object read from `file`.
  void Take(const nlohmann::json& j, const std::string& file);
  void Set(const std::string& key, Value value);

  Engine& engine_;
  std::string path_;
  std::map<std::string, Value> values_;
  bool loaded_ = false;
  bool dirty_ = false;
  int quitListener_ = 0;
};

}  // namespace kelvo
