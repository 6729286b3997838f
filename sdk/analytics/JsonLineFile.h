#pragma once
// Appends one JSON value per line to a file. Writing never throws: invalid UTF-8 is replaced,
// NaN and infinities are written as null, and a file that cannot be opened is warned about once
// (and tried again on the next line). The file stays open between lines, each line going out in
// one append. Thread-safe.

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace sdk {

class JsonLineFile {
 public:
  /// `path` empty: lines are only counted.
  explicit JsonLineFile(std::string path) : path_(std::move(path)) {}
  ~JsonLineFile();
  JsonLineFile(const JsonLineFile&) = delete;
  JsonLineFile& operator=(const JsonLineFile&) = delete;

  /// Appends `value` as one line.
  void Append(const nlohmann::ordered_json& value);
  /// Appends `line` (one JSON value as Line writes it, without the line feed).
  void AppendLine(std::string_view line);
  /// The line Append writes for `value` (without the line feed).
  static std::string Line(const nlohmann::ordered_json& value);
  const std::string& Path() const { return path_; }
  std::size_t LinesWritten() const;

 private:
  mutable std::mutex mutex_;
  std::string path_;
  std::string buffer_;  // the line and its line feed, storage kept between lines
  int fd_ = -1;
  std::size_t lines_ = 0;
  bool warned_ = false;
};

}  // namespace sdk
