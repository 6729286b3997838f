// sdk.json, the simulators' settings.
#include "FuzzTarget.h"
#include "sdk/SdkConfig.h"

// The parsed settings are dropped: what is exercised is how FromJson takes arbitrary bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  (void)sdk::SdkConfig::FromJson(std::string(pellora_fuzz::Text(data, size)), "fuzz");
  return 0;
}
