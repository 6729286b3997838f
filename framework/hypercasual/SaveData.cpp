#include "framework/hypercasual/SaveData.h"

#include <cmath>

#include "kelvo/core/Log.h"
#include "kelvo/storage/JsonUtility.h"

namespace Orvik::HyperCasual {

namespace {

template <class F>
void WarnIfNotFinite(F value, const char* key) {
  if (!std::isfinite(value)) {
    kelvo::Log::Warning(std::string("SaveData: ") + key + " is not finite; it reads back as " +
                        "its default");
  }
}

}  // namespace

SaveData::SaveData(float dpi, bool cascade) {
  Verify(dpi);
  shadowCascadeEnabled = cascade;
}

void SaveData::Verify(float dpi) {
  // 0 is a new record's; anything else out of range is damage, repaired with a warning.
  if (msaa <= 0) {
    if (msaa != 0)
      kelvo::Log::Warning("SaveData: msaa " + std::to_string(msaa) + " is not positive; using 1");
    msaa = 1;
  }
  if (!std::isfinite(urpDpi) || urpDpi <= 0.f) {
    if (urpDpi != 0.f) {
      kelvo::Log::Warning("SaveData: urpDpi " + std::to_string(urpDpi) +
                          " is not finite and positive; using " + std::to_string(dpi));
    }
    urpDpi = dpi;
  }
}

std::string SaveData::ToJson() const {
  WarnIfNotFinite(totalPlayTime, "totalPlayTime");
  WarnIfNotFinite(urpDpi, "urpDpi");
  WarnIfNotFinite(prevFps, "prevFps");
  WarnIfNotFinite(prevUrpDpi, "prevUrpDpi");
  WarnIfNotFinite(dFpsPerReso, "dFpsPerReso");
  return kelvo::JsonUtility::ToJson(*this);
}

std::optional<SaveData> SaveData::FromJson(const std::string& text, std::string* error) {
  SaveData d;
  std::string message;
  if (!kelvo::JsonUtility::FromJson(text, d, &message)) {
    if (error)
      *error = "SaveData: " + message;
    return std::nullopt;
  }
  // A number too large for its field reads as infinity: repaired (Verify gives urpDpi its
  // default), the rest of the record kept.
  const auto repair = [](auto& value, const char* key) {
    if (!std::isfinite(value)) {
      kelvo::Log::Warning(std::string("SaveData: ") + key + " is out of range; using 0");
      value = 0;
    }
  };
  repair(d.totalPlayTime, "totalPlayTime");
  repair(d.urpDpi, "urpDpi");
  repair(d.prevFps, "prevFps");
  repair(d.prevUrpDpi, "prevUrpDpi");
  repair(d.dFpsPerReso, "dFpsPerReso");
  return d;
}

}  // namespace Orvik::HyperCasual
