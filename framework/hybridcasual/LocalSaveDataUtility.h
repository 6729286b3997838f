#pragma once
// Records of game code kept as scrambled JSON files in the app's persistent data folder.
//
// File layout: 4 bytes of salt (a random signed 32-bit integer, little-endian), then the
// record's UTF-8 JSON XOR the mixed key, applied cyclically; the mixed key is the caller's key
// with byte j XOR salt byte (j mod 4). Every write draws a new salt, so the same record never
// gives the same bytes twice. The same key must be given to read a file back.
//
// Records are plain records declared with KELVO_JSON_RECORD (kelvo/storage/JsonUtility.h).
// File names are relative to the data folder; one that is absolute or climbs out of it is
// refused. Nothing throws: failures are logged.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kelvo/core/Log.h"
#include "kelvo/storage/JsonUtility.h"

namespace Orvik::HybridCasual {

class LocalSaveDataUtility {
 public:
  using Bytes = std::vector<std::uint8_t>;

  /// The data folder + "/" + `fileName`; empty (logged) for a name outside the folder.
  static std::string FilePath(const std::string& fileName);

  /// Writes `data` to `fileName` with `key` (must not be empty). False (logged) on failure.
  template <class T>
  [[nodiscard]] static bool Save(const T& data, const std::string& fileName,
                                 std::span<const std::uint8_t> key) {
    std::string json;
    try {
      json = kelvo::JsonUtility::ToJson(data);
    } catch (const std::exception& e) {
      kelvo::Log::Exception(std::string("LocalSaveDataUtility.Save: ") + e.what());
      return false;
    }
    return SaveText(json, fileName, key);
  }

  /// Reads `fileName` with `key` into `data`. False with `data` at its default when the file is
  /// missing, too short, damaged or written with another key (logged, except a missing file).
  template <class T>
  [[nodiscard]] static bool TryLoad(const std::string& fileName, std::span<const std::uint8_t> key,
                                    T& data) {
    data = T{};
    std::string text;
    if (!LoadText(fileName, key, text))
      return false;
    std::string error;
    T loaded{};
    if (!kelvo::JsonUtility::FromJson(text, loaded, &error)) {
      kelvo::Log::Exception("LocalSaveDataUtility.TryLoad(" + fileName + "): " + error);
      return false;
    }
    data = std::move(loaded);
    return true;
  }

  static bool Exists(const std::string& fileName);
  static void Delete(const std::string& fileName);
  /// data[i] XOR key[i mod key size]; `data` unchanged for an empty key.
  static Bytes XOR(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key);
  /// The four little-endian bytes of a salt drawn from the whole signed 32-bit range.
  static Bytes NewSalt();
  /// A key from the bytes of a text.
  static Bytes KeyFrom(std::string_view text) { return Bytes(text.begin(), text.end()); }

  /// The file's bytes for `json`, salted with `salt` (4 bytes); empty for an empty key.
  static Bytes Encode(std::string_view json, std::span<const std::uint8_t> key,
                      std::span<const std::uint8_t> salt);
  /// The text of a file's bytes; false when shorter than the salt or the key is empty.
  [[nodiscard]] static bool Decode(std::span<const std::uint8_t> file,
                                   std::span<const std::uint8_t> key, std::string& text);

 private:
  [[nodiscard]] static bool SaveText(const std::string& json, const std::string& fileName,
                                     std::span<const std::uint8_t> key);
  [[nodiscard]] static bool LoadText(const std::string& fileName, std::span<const std::uint8_t> key,
                                     std::string& text);
};

}  // namespace Orvik::HybridCasual
