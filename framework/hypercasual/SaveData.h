#pragma once
// The framework's persisted record. Stored as one JSON object in the preference store; the keys
// are the field names, written in declaration order. Reading ignores unknown keys and leaves
// missing ones at the parameterless constructor's values.

#include <optional>
#include <string>
#include <vector>

#include "kelvo/storage/JsonUtility.h"

namespace Orvik::HyperCasual {

struct SaveData {
  /// A record as the JSON reader starts it: haptics and sound on, msaa 1, the rest zero or empty.
  SaveData() = default;
  /// A new record at `urpDpi` (through Verify) with the given cascade flag.
  SaveData(float urpDpi, bool shadowCascadeEnabled);

  /// Repairs a loaded record: msaa 0 becomes 1, a urpDpi of exactly 0 becomes `urpDpi`; a
  /// negative msaa, or a urpDpi not finite and positive, likewise with a warning.
  void Verify(float urpDpi);

  /// The stored form: keys in declaration order, no white space. A non-finite number is written
  /// as null (with a warning), which reads back as the default, so the text always reads back.
  /// Throws nothing except nlohmann's error on a string that is not UTF-8; callers catch it.
  std::string ToJson() const;
  /// Parses the stored form; nullopt with `error` set when the text is not a JSON object or a
  /// known key holds a value of the wrong type (an out-of-range integer counts as wrong).
  static std::optional<SaveData> FromJson(const std::string& text, std::string* error = nullptr);

  double totalPlayTime = 0.0;
  bool vibrationEnabled = true;
  bool soundEnabled = true;
  bool testGroupAssigned = false;
  bool reviewRequested = false;
  std::vector<std::string> testGroupValues;
  float urpDpi = 0.f;
  int msaa = 1;
  bool shadowCascadeEnabled = false;
  std::string firstOpenTime;
  std::string userData;
  float prevFps = 0.f;
  float prevUrpDpi = 0.f;
  int prevMsaa = 0;
  bool prevShadowCascadeEnabled = false;
  float dFpsPerReso = 0.f;
};

KELVO_JSON_RECORD(SaveData, totalPlayTime, vibrationEnabled, soundEnabled, testGroupAssigned,
                  reviewRequested, testGroupValues, urpDpi, msaa, shadowCascadeEnabled,
                  firstOpenTime, userData, prevFps, prevUrpDpi, prevMsaa, prevShadowCascadeEnabled,
                  dFpsPerReso)

}  // namespace Orvik::HyperCasual
