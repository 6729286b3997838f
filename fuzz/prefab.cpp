// A prefab file (any prefab; data-asset fields use the same field readers), built and copied
// into the scene.
#include <nlohmann/json.hpp>

#include "FuzzTarget.h"
#include "LevelEngine.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/resources/Prefab.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  pellora_fuzz::Session();
  const nlohmann::json j = nlohmann::json::parse(pellora_fuzz::Text(data, size), nullptr, false);
  if (j.is_discarded())
    return 0;
  std::string error;
  if (auto prefab = kelvo::Prefab::FromJson(j, "Fuzz/fuzz", error)) {
    if (kelvo::GameObject* copy = kelvo::Instantiate(*prefab))
      kelvo::DestroyImmediate(copy);
  }
  return 0;
}
