// An input script (--input).
#include "FuzzTarget.h"
#include "kelvo/platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  std::string error;
  // Only a script that parses goes on to LastFrame; a refusal is an ordinary outcome, not a
  // finding.
  if (auto script = kelvo::platform::InputScript::Parse(pellora_fuzz::Text(data, size), &error))
    (void)script->LastFrame();
  return 0;
}
