#pragma once
// Engine log: four levels printed to stderr, and a notification that any thread may raise.
//
// Subscribers are called on the thread that logged, from a snapshot of the subscriber list and
// with no lock held, so a subscriber may subscribe, unsubscribe or log. A log raised inside a
// subscriber on the same thread is printed but not notified again (no feedback loops).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

const char* ToString(LogLevel level);

class Log {
 public:
  /// (level, message, stack trace or empty). Called on the logging thread.
  using Handler = std::function<void(LogLevel, const std::string&, const std::string&)>;
  using SubscriptionId = std::uint64_t;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  /// An exception report; `stack` is the trace text, possibly empty.
  static void Exception(std::string_view message, std::string_view stack = {});
  static void Write(LogLevel level, std::string_view message, std::string_view stack = {});

  /// Adds a handler of the threaded notification; returns an id for Unsubscribe.
  static SubscriptionId Subscribe(Handler handler);
  /// Removes a handler; safe from any thread and from inside a handler. Unknown ids are ignored.
  static void Unsubscribe(SubscriptionId id);

  /// Lowest level printed to stderr (notification is not affected). Default Info.
  static void SetPrintLevel(LogLevel level);
};

/// Unsubscribes its handler when destroyed.
class LogSubscription {
 public:
  LogSubscription() = default;
  explicit LogSubscription(Log::Handler handler) : id_(Log::Subscribe(std::move(handler))) {}
  ~LogSubscription() { Reset(); }
  LogSubscription(const LogSubscription&) = delete;
  LogSubscription& operator=(const LogSubscription&) = delete;
  LogSubscription(LogSubscription&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  LogSubscription& operator=(LogSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  void Reset() {
    if (id_ != 0)
      Log::Unsubscribe(id_);
    id_ = 0;
  }

 private:
  Log::SubscriptionId id_ = 0;
};

}  // namespace kelvo
