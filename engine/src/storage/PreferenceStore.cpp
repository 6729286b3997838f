/*
 * Keeps string, int and float settings in memory under string keys and saves them as one JSON
 * object in the persistent data folder. The getters, setters and deletes load the file on first
 * use through EnsureLoaded, so constructing a store reads nothing. Changes to values_ set dirty_,
 * and Save writes through AtomicFile just when it is set. The store of the current engine is also
 * saved when the application quits, and the destructor saves what is still unsaved.
 */
#include "kelvo/storage/PreferenceStore.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/storage/AtomicFile.h"

namespace kelvo {

PreferenceStore::PreferenceStore(Engine& engine) : engine_(engine) {
  if (Engine::Current() == &engine_) {
    // A failed write has logged why; at quit nothing more can be done.
    quitListener_ = Application::OnQuitting([this] { static_cast<void>(Save()); });
  }
}

PreferenceStore::~PreferenceStore() {
  // The listener captures this, so it must not outlive the store.
  if (quitListener_ != 0 && Engine::Current() == &engine_)
    Application::RemoveListener(quitListener_);
  if (dirty_)
    static_cast<void>(Save());  // a failed write has logged why; the store is going
}

const std::string& PreferenceStore::FilePath() {
  if (path_.empty()) {
    path_ = (std::filesystem::path(Application::PersistentDataPath()) / kFileName).string();
  }
  return path_;
}

void PreferenceStore::EnsureLoaded() {
  if (loaded_)
    return;
  // Set before the work, so a missing or damaged file is looked for once and not again on each
  // access.
  loaded_ = true;
  AtomicFile::RemoveStaleTemporaries(Application::PersistentDataPath());
  // The file, else its last good copy; a damaged one is set aside before a save replaces it.
  const std::string backup = AtomicFile::BackupPath(FilePath());
  for (const std::string& file : {FilePath(), backup}) {
    if (!AtomicFile::Exists(file))
      continue;
    const std::optional<std::string> text = AtomicFile::Read(file);
    // The false turns parse exceptions off: bad text comes back as a discarded value, which the
    // check below catches.
    const nlohmann::json j =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nullptr);
    if (j.is_discarded() || !j.is_object()) {
      Log::Error("preferences " + file + " are not a JSON object");
      AtomicFile::SetAside(file, "is damaged");
      continue;
    }
    if (file == backup)
      Log::Warning("preferences: resuming from the last good copy " + backup);
    Take(j, file);
    return;
  }
}

// A value that fits no branch is dropped, and so is absent from the next file written. 7 becomes
// an int and 7.0 a float, while 3000000000 is an integer above INT32_MAX and falls through to the
// warning.
void PreferenceStore::Take(const nlohmann::json& j, const std::string& file) {
  for (const auto& [key, v] : j.items()) {
    if (v.is_string()) {
      values_[key] = v.get<std::string>();
    } else if (v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN &&
               v.get<std::int64_t>() <= INT32_MAX) {
      values_[key] = static_cast<int>(v.get<std::int64_t>());
    } else if (v.is_number_float()) {
      values_[key] = v.get<float>();
    } else {
      Log::Warning("preferences " + file + ": the value of \"" + key +
                   "\" is not a string, int or float; dropped");
    }
  }
}

bool PreferenceStore::HasKey(const std::string& key) {
  EnsureLoaded();
  return values_.contains(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
  EnsureLoaded();
  if (values_.erase(key) > 0)
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  EnsureLoaded();
  if (!values_.empty())
    dirty_ = true;
  values_.clear();
}

// A key holding another type gives the default; nothing is converted.
int PreferenceStore::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) {
  EnsureLoaded();
  auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
  EnsureLoaded();
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

// An equal value leaves dirty_ alone and so costs no write. The comparison includes the type: int
// 1 set over float 1.0 differs and replaces it.
void PreferenceStore::Set(const std::string& key, Value value) {
  EnsureLoaded();
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value)
    return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  Set(key, value);
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity; the library would write null, which Take drops on the next load.
  if (!std::isfinite(value)) {
    Log::Error("Preferences::SetFloat(\"" + key + "\"): " + std::to_string(value) +
               " cannot be stored; the key is unchanged");
    return;
  }
  Set(key, value);
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
  Set(key, std::move(value));
}

// Needs no load of its own, since dirty_ is set only after EnsureLoaded has run. After a failed
// write dirty_ stays set, so a later call tries again.
bool PreferenceStore::Save() {
  if (!dirty_)
    return true;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [key, v] : values_) {
    std::visit([&j, &k = key](const auto& x) { j[k] = x; }, v);
  }
  if (!AtomicFile::WriteWithBackup(FilePath(), j.dump(1, '\t')))
    return false;
  dirty_ = false;
  return true;
}

}  // namespace kelvo
