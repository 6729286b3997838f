#pragma once
// The player's saved progress: the next level's index and the sound-effect switch. Kept in
// "<persistent data folder>/pzplaydata": 4 salt bytes (a random 32-bit integer, little-endian),
// then the record's JSON ({"dataVersion":1,"levelIndex":0,"seEnabled":true}, no white space)
// masked by XOR with the 16-byte key mixed with the salt. Every save draws a new salt.
//
// The key is a setting: the data asset "PlayDataSettings" (field "key", 16 ASCII characters);
// without it the documented default below is used. Files are only readable with the key that
// wrote them.

#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/storage/JsonUtility.h"

namespace Pellora {

class PlayData {
 public:
  /// The key used when the setting is missing or malformed.
  static constexpr const char* kDefaultKey = "pZ7kQ2mVx9Lr4tWb";

  std::int32_t dataVersion = 1;
  std::int32_t levelIndex = 0;
  bool seEnabled = true;

  /// The saved record, or a fresh one with `dataVersion` = initialDataVersion (the error, if
  /// any, is logged). The fresh record is not written until the next Save.
  static PlayData Load(int initialDataVersion);
  /// Writes the record with a fresh salt; a failure is logged and the record kept.
  void Save() const;
  /// Removes the file.
  static void Delete();
  /// The file's path, computed on first use.
  static const std::string& FilePath();

  /// A new array: data[i] XOR key[i mod key length].
  static std::vector<std::uint8_t> XOR(const std::vector<std::uint8_t>& data,
                                       const std::vector<std::uint8_t>& key);
  /// The 16 mask key bytes from the setting.
  static std::vector<std::uint8_t> Key();
  static void RegisterType();
};

KELVO_JSON_RECORD(PlayData, dataVersion, levelIndex, seEnabled)

}  // namespace Pellora
