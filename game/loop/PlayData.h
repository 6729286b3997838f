#pragma once
// The player's saved progress: the next level's index and the sound-effect switch. Kept in
// "<persistent data folder>/pzplaydata": 4 salt bytes (a random 32-bit integer, little-endian),
// then the record's JSON ({"dataVersion":1,"levelIndex":0,"seEnabled":true}, no white space)
// masked by XOR with the 16-byte key mixed with the salt. Every save draws a new salt.
//
// The key is a setting: the data asset "PlayDataSettings" (field "key", 16 ASCII characters);
// without it the documented default below is used. Files are only readable with the key that
// wrote them.
//
// Every save also writes the same bytes to "pzplaydata.bak", the last good copy. A file that
// cannot be read or decoded is moved aside to "pzplaydata.damaged-N" (one warning) before the
// backup is tried, so no later save destroys it. A level index outside 0..kMaxLevelIndex is
// repaired with a warning and the file rewritten at the next save.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/storage/JsonUtility.h"

namespace Pellora {

class PlayData {
 public:
  /// The key used when the setting is missing or malformed.
  static constexpr const char* kDefaultKey = "pZ7kQ2mVx9Lr4tWb";

  /// The largest level index kept: the game adds one per level and shows index + 1.
  static constexpr std::int32_t kMaxLevelIndex = 1'000'000'000;

  std::int32_t dataVersion = 1;
  std::int32_t levelIndex = 0;
  bool seEnabled = true;
  /// Set by Load when a stored value was out of range and has been repaired (not stored).
  bool repaired = false;

  /// The saved record, or a fresh one with `dataVersion` = initialDataVersion (the error, if
  /// any, is logged). The fresh record is not written until the next Save.
  static PlayData Load(int initialDataVersion);
  /// Writes the record with a fresh salt (and its backup); false (logged) when it could not be
  /// written, the record in memory kept.
  bool Save() const;
  /// The record in a file's bytes, or nullopt with `error` set.
  static std::optional<PlayData> Decode(std::string_view bytes, int initialDataVersion,
                                        std::string& error);
  /// Brings an out-of-range level index into range, with a warning; true when it changed.
  bool Repair();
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
