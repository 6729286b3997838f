// The framework record (SaveData JSON in the preferences), read and repaired as at start-up.
#include <cmath>

#include "FuzzTarget.h"
#include "framework/hypercasual/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  std::string error;
  std::optional<Orvik::HyperCasual::SaveData> d =
      Orvik::HyperCasual::SaveData::FromJson(std::string(pellora_fuzz::Text(data, size)), &error);
  if (d) {
    d->Verify(250.f);
    if (d->msaa <= 0 || !std::isfinite(d->urpDpi) || d->urpDpi <= 0.f)
      __builtin_trap();  // repair must leave usable resolution values
    (void)d->ToJson();
  }
  return 0;
}
