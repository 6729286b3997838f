#pragma once
// What every fuzz target defines: libFuzzer's entry point, called once per input. Targets must
// accept any bytes: a crash, a sanitizer report, a hang or a runaway allocation is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kelvo/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pellora_fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The loaders log every refusal; fuzzing would drown in them.
inline void Quiet() {
  static const bool once = [] {
    kelvo::Log::SetPrintLevel(kelvo::LogLevel::Exception);
    return true;
  }();
  (void)once;
}

}  // namespace pellora_fuzz
