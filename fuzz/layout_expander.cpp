// A level source through the layout expander (pellora-levels expand).
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "game/authoring/LevelExpander.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  nlohmann::ordered_json level =
      nlohmann::ordered_json::parse(pellora_fuzz::Text(data, size), nullptr, false);
  if (!level.is_discarded())
    (void)Pellora::Authoring::LevelExpander::Expand(level);
  return 0;
}
