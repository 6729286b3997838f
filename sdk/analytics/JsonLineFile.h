#pragma once
// Appends one JSON value per line to a file. Writing never throws: invalid UTF-8 is replaced,
// NaN and infinities are written as null, and a file that cannot be opened is warned about once.
// Thread-safe.

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

class JsonLineFile {
 public:
  /// `path` empty: lines are only counted.
  explicit JsonLineFile(std::string path) : path_(std::move(path)) {}

  /// Appends `value` as one line.
  void Append(const nlohmann::ordered_json& value);
  /// The line Append writes for `value` (without the line feed).
  static std::string Line(const nlohmann::ordered_json& value);
  const std::string& Path() const { return path_; }
  std::size_t LinesWritten() const;

 private:
  mutable std::mutex mutex_;
  std::string path_;
  std::size_t lines_ = 0;
  bool warned_ = false;
};

}  // namespace sdk
