/*
 * Turns the progress record into masked bytes on disk and back again. Save runs the record through
 * JSON, the XOR mask and an atomic write. Load tries the main file, then the backup, passing each
 * through Decode and the accepted one through Repair, and falls back to a fresh record. Both
 * directions derive their mask from Key() and the salt, so a change to either derivation must be
 * made on both sides or existing files stop decoding.
 */
#include "game/loop/PlayData.h"

#include "kelvo/core/Application.h"
#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "kelvo/core/Random.h"
#include "kelvo/resources/Resources.h"
#include "kelvo/storage/AtomicFile.h"

namespace Pellora {
namespace {

struct PlayDataSettings {
  std::string key;
};

// Cached per persistent folder, so a test engine with another data folder gets its own path.
std::string filePath;
// The folder filePath was built from; FilePath compares it with the current one to notice a
// change.
std::string filePathFolder;

// Shifts instead of a memory copy keep the order the same on every machine: 0x11223344 gives 44 33
// 22 11.
std::vector<std::uint8_t> SaltBytes(std::uint32_t salt) {
  return {static_cast<std::uint8_t>(salt), static_cast<std::uint8_t>(salt >> 8),
          static_cast<std::uint8_t>(salt >> 16), static_cast<std::uint8_t>(salt >> 24)};
}

}  // namespace

void PlayData::RegisterType() {
  kelvo::Resources::RegisterData<PlayDataSettings>("PlayDataSettings")
      .Field("key", &PlayDataSettings::key);
}

// Save and Decode both call this afresh, so the setting has to yield the same key at both times.
// Without a running engine the resources are not asked at all.
std::vector<std::uint8_t> PlayData::Key() {
  std::string key = kDefaultKey;
  if (kelvo::Engine::Current()) {
    std::string error;
    // The cast is unchecked and relies on the type index passed here naming the same type; a null
    // result stays null.
    auto settings = std::static_pointer_cast<PlayDataSettings>(kelvo::Resources::LoadUntyped(
        std::type_index(typeid(PlayDataSettings)), "PlayDataSettings", &error));
    // A missing asset takes the default silently, while one of the wrong length is reported.
    if (settings && settings->key.size() == 16) {
      key = settings->key;
    } else if (settings) {
      kelvo::Log::Error("PlayDataSettings: the key must be 16 characters; using the default");
    }
  }
  return {key.begin(), key.end()};
}

// The returned reference is to the shared cached string, so its text changes once a later call
// sees another persistent folder.
const std::string& PlayData::FilePath() {
  const std::string folder = kelvo::Application::PersistentDataPath();
  if (filePath.empty() || folder != filePathFolder) {
    filePathFolder = folder;
    filePath = folder + "/pzplaydata";
  }
  return filePath;
}

// Applying the same key twice gives the data back, which is why Save and Decode share this. The
// result is as long as `data`, so argument order matters: XOR(Key(), salt) yields 16 bytes, with
// key byte 5 mixed with salt byte 5 % 4 = 1.
std::vector<std::uint8_t> PlayData::XOR(const std::vector<std::uint8_t>& data,
                                        const std::vector<std::uint8_t>& key) {
  std::vector<std::uint8_t> out(data.size());
  // Without this exit the loop would take a remainder by zero.
  if (key.empty())
    return data;
  for (std::size_t i = 0; i < data.size(); ++i)
    out[i] = data[i] ^ key[i % key.size()];
  return out;
}

bool PlayData::Save() const {
  const std::vector<std::uint8_t> salt = SaltBytes(kelvo::Random::NextUInt());
  const std::vector<std::uint8_t> derived = XOR(Key(), salt);
  const std::string text = kelvo::JsonUtility::ToJson(*this);
  const std::vector<std::uint8_t> body = XOR({text.begin(), text.end()}, derived);
  // The salt goes in front unmasked, because Decode must read it before it can derive the mask for
  // the rest.
  std::string bytes(salt.begin(), salt.end());
  bytes.append(body.begin(), body.end());
  if (!kelvo::AtomicFile::WriteWithBackup(FilePath(), bytes)) {
    kelvo::Log::Error("PlayData: could not save " + FilePath());
    return false;
  }
  return true;
}

std::optional<PlayData> PlayData::Decode(std::string_view bytes, int initialDataVersion,
                                         std::string& error) {
  // Guards the `begin() + 4` steps below, which would run past the end of shorter input. Exactly
  // four bytes pass, leaving an empty body for the JSON step to judge.
  if (bytes.size() < 4) {
    error = "too short (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  const std::vector<std::uint8_t> salt(bytes.begin(), bytes.begin() + 4);
  const std::vector<std::uint8_t> body(bytes.begin() + 4, bytes.end());
  const std::vector<std::uint8_t> plain = XOR(body, XOR(Key(), salt));
  // A valid object with members missing keeps the initial values; a wrong type or a
  // non-object is not a record.
  PlayData loaded;
  // Set before the overwrite, so a dataVersion stored in the file replaces it.
  loaded.dataVersion = initialDataVersion;
  std::string why;
  if (!kelvo::JsonUtility::FromJsonOverwrite(
          std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()), loaded,
          &why)) {
    error = "not a play-data record (" + why + ")";
    return std::nullopt;
  }
  return loaded;
}

// Both ends of the range are valid: -3 becomes 0, 1'000'000'001 becomes 1'000'000'000, and
// 1'000'000'000 stays.
bool PlayData::Repair() {
  if (levelIndex >= 0 && levelIndex <= kMaxLevelIndex)
    return false;
  // Logged before the assignment because the message quotes the old value.
  kelvo::Log::Warning("PlayData: levelIndex " + std::to_string(levelIndex) + " is out of 0.." +
                      std::to_string(kMaxLevelIndex) + "; playing from level index " +
                      (levelIndex < 0 ? "0" : std::to_string(kMaxLevelIndex)));
  levelIndex = levelIndex < 0 ? 0 : kMaxLevelIndex;
  return true;
}

PlayData PlayData::Load(int initialDataVersion) {
  PlayData fresh;
  fresh.dataVersion = initialDataVersion;
  const std::string& path = FilePath();
  kelvo::AtomicFile::RemoveStaleTemporaries(kelvo::Application::PersistentDataPath());
  // The main file, else the last good copy; a damaged one is set aside before anything can
  // overwrite it.
  const std::string backup = kelvo::AtomicFile::BackupPath(path);
  for (const std::string& file : {path, backup}) {
    if (!kelvo::AtomicFile::Exists(file))
      continue;
    const std::optional<std::string> bytes = kelvo::AtomicFile::Read(file);
    // This text stands when the read gives nothing; Decode replaces it when the bytes are there
    // but do not decode.
    std::string error = "cannot be read";
    std::optional<PlayData> loaded;
    if (bytes)
      loaded = Decode(*bytes, initialDataVersion, error);
    if (!loaded) {
      kelvo::Log::Error("PlayData: " + file + " is damaged: " + error);
      kelvo::AtomicFile::SetAside(file, "is damaged");
      continue;
    }
    if (file == backup)
      kelvo::Log::Warning("PlayData: resuming from the last good copy " + backup);
    // Only the record in memory is corrected here; the flag tells the caller that it now differs
    // from the file.
    loaded->repaired = loaded->Repair();
    return *loaded;
  }
  return fresh;
}

// The backup has to go too, or the next Load would find it and resume the deleted progress.
void PlayData::Delete() {
  for (const std::string& file : {FilePath(), kelvo::AtomicFile::BackupPath(FilePath())}) {
    if (kelvo::AtomicFile::Exists(file))
      kelvo::AtomicFile::Remove(file);
  }
}

}  // namespace Pellora
