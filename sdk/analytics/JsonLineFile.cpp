#include "sdk/analytics/JsonLineFile.h"

#include <cstdio>

#include "kelvo/core/Log.h"

namespace sdk {

std::string JsonLineFile::Line(const nlohmann::ordered_json& value) {
  try {
    // dump writes NaN and infinities as null; replace keeps invalid bytes from throwing.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } catch (const std::exception& e) {
    return std::string("{\"error\":\"unwritable record\"}");
  }
}

void JsonLineFile::Append(const nlohmann::ordered_json& value) {
  const std::string line = Line(value) + "\n";
  std::lock_guard lock(mutex_);
  ++lines_;
  if (path_.empty())
    return;
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  if (!file) {
    if (!warned_)
      kelvo::Log::Warning("Cannot append to " + path_);
    warned_ = true;
    return;
  }
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

std::size_t JsonLineFile::LinesWritten() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace sdk
