#pragma once
// Records the log lines raised while it lives, from any thread: what a test reads to see that a
// fault was reported (or that none was).

#include <mutex>
#include <string>
#include <vector>

#include "kelvo/core/Log.h"

namespace testing_support {

class LogCapture {
 public:
  struct Line {
    kelvo::LogLevel level;
    std::string message;
    std::string stack;
  };
  /// Whether the captured lines still reach the test output.
  enum class Output { Shown, Hidden };

  /// Records the lines of `from` and above; Hidden keeps every line below an exception off the
  /// output while the capture lives.
  explicit LogCapture(kelvo::LogLevel from = kelvo::LogLevel::Info, Output output = Output::Shown)
      : from_(from),
        hidden_(output == Output::Hidden),
        subscription_([this](kelvo::LogLevel level, const std::string& m, const std::string& s) {
          if (level < from_)
            return;
          std::lock_guard lock(mutex_);
          lines_.push_back({level, m, s});
        }) {
    if (hidden_)
      kelvo::Log::SetPrintLevel(kelvo::LogLevel::Exception);
  }
  ~LogCapture() {
    if (hidden_)
      kelvo::Log::SetPrintLevel(kelvo::LogLevel::Info);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// The lines of exactly `level` that contain `text` (every line of it for an empty text).
  int Count(kelvo::LogLevel level, const std::string& text = {}) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& l : lines_)
      n += l.level == level && l.message.find(text) != std::string::npos;
    return n;
  }
  bool Contains(kelvo::LogLevel level, const std::string& text) const {
    return Count(level, text) > 0;
  }
  /// Every recorded line, oldest first.
  std::vector<Line> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  /// The messages of every recorded line, oldest first.
  std::vector<std::string> Messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& l : lines_)
      out.push_back(l.message);
    return out;
  }
  /// The messages of the lines of exactly `level`, oldest first.
  std::vector<std::string> Messages(kelvo::LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& l : lines_) {
      if (l.level == level)
        out.push_back(l.message);
    }
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  kelvo::LogLevel from_;
  bool hidden_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  kelvo::LogSubscription subscription_;
};

}  // namespace testing_support
