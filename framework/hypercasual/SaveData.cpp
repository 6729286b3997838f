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
  if (msaa == 0)
    msaa = 1;
  if (urpDpi == 0.f)
    urpDpi = dpi;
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
  // A number too large for its field reads as infinity; the record is then not one we wrote.
  if (!std::isfinite(d.totalPlayTime) || !std::isfinite(d.urpDpi) || !std::isfinite(d.prevFps) ||
      !std::isfinite(d.prevUrpDpi) || !std::isfinite(d.dFpsPerReso)) {
    if (error)
      *error = "SaveData: a stored number is out of range";
    return std::nullopt;
  }
  return d;
}

}  // namespace Orvik::HyperCasual
