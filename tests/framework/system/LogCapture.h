/*
 * Subscribes to the engine log on construction and copies each line into a list under a mutex that
 * the query methods also take, so a test may ask while other threads are logging.
 */
#pragma once
// Records every log line raised while it lives (any thread).

#include <mutex>
#include <string>
#include <vector>

#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual::test {

class LogCapture {
 public:
  struct Line {
    kelvo::LogLevel level;
    std::string message;
    std::string stack;
  };

  LogCapture()
      : subscription_([this](kelvo::LogLevel level, const std::string& m, const std::string& s) {
          std::lock_guard lock(mutex_);
          lines_.push_back({level, m, s});
        }) {}

  /// Whether a line of `level` contains `text`.
  bool Contains(kelvo::LogLevel level, const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const Line& l : lines_) {
      if (l.level == level && l.message.find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  int Count(kelvo::LogLevel level, const std::string& text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const Line& l : lines_)
      n += l.level == level && l.message.find(text) != std::string::npos;
    return n;
  }
  // Returns a copy, so the caller can walk it without the lock while new lines arrive.
  std::vector<Line> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
  // Declared last so that it is built last and destroyed first: its callback uses mutex_ and
  // lines_, which must outlive the subscription.
  kelvo::LogSubscription subscription_;
};

}  // namespace Orvik::HyperCasual::test
