// The play-data file: decoded and range-repaired as PlayData::Load does.
#include "FuzzTarget.h"
#include "game/loop/PlayData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  std::string error;
  if (std::optional<Pellora::PlayData> d =
          Pellora::PlayData::Decode(pellora_fuzz::Text(data, size), 1, error)) {
    d->Repair();
    if (d->levelIndex < 0 || d->levelIndex > Pellora::PlayData::kMaxLevelIndex)
      __builtin_trap();  // repair must leave a usable index
  }
  return 0;
}
