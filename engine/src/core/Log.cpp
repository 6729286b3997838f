/*
 * Prints messages to stderr and passes them to subscribers, from whichever thread writes them. The
 * state is shared by the whole process, with one mutex for printing and another for the subscriber
 * list. Write takes a snapshot of that list and calls the handlers with neither mutex held.
 */
#include "kelvo/core/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kelvo {
namespace {

struct Subscriber {
  Log::SubscriptionId id;
  std::shared_ptr<Log::Handler> handler;
};

struct LogState {
  std::mutex mutex;
  // A published list is not modified. Subscribe and Unsubscribe build a new one and swap the
  // pointer, so a Write in progress keeps a stable list.
  std::shared_ptr<const std::vector<Subscriber>> subscribers =
      std::make_shared<const std::vector<Subscriber>>();
  Log::SubscriptionId nextId = 1;
  std::mutex printMutex;
  std::atomic<int> printLevel{static_cast<int>(LogLevel::Info)};
};

LogState& State() {
  static LogState state;  // the log is process-wide, like stderr itself
  return state;
}

// Counts handler runs on this thread. A message logged from inside a handler is printed but not
// sent to subscribers, which prevents endless recursion.
thread_local int notifyDepth = 0;

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

void Log::Info(std::string_view m) {
  Write(LogLevel::Info, m);
}
void Log::Warning(std::string_view m) {
  Write(LogLevel::Warning, m);
}
void Log::Error(std::string_view m) {
  Write(LogLevel::Error, m);
}
void Log::Exception(std::string_view m, std::string_view stack) {
  Write(LogLevel::Exception, m, stack);
}

void Log::SetPrintLevel(LogLevel level) {
  State().printLevel = static_cast<int>(level);
}

void Log::Write(LogLevel level, std::string_view message, std::string_view stack) {
  LogState& s = State();
  // The print level limits stderr only; subscribers receive messages of every level.
  if (static_cast<int>(level) >= s.printLevel.load()) {
    std::lock_guard lock(s.printMutex);
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()),
                 message.data());
    if (!stack.empty()) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(stack.size()), stack.data());
    }
  }
  if (notifyDepth > 0)
    return;

  std::shared_ptr<const std::vector<Subscriber>> snapshot;
  {
    // Held only to copy the pointer, so a handler may itself subscribe or unsubscribe without
    // deadlock.
    std::lock_guard lock(s.mutex);
    snapshot = s.subscribers;
  }
  if (snapshot->empty())
    return;
  const std::string text(message);
  const std::string trace(stack);
  ++notifyDepth;
  for (const Subscriber& sub : *snapshot) {
    (*sub.handler)(level, text, trace);
  }
  --notifyDepth;
}

Log::SubscriptionId Log::Subscribe(Handler handler) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<std::vector<Subscriber>>(*s.subscribers);
  const SubscriptionId id = s.nextId++;
  next->push_back({id, std::make_shared<Handler>(std::move(handler))});
  s.subscribers = std::move(next);
  return id;
}

// An unknown id changes nothing. A Write that already holds the old snapshot can still call the
// handler after this returns, so what the handler uses must live long enough.
void Log::Unsubscribe(SubscriptionId id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  auto next = std::make_shared<std::vector<Subscriber>>();
  next->reserve(s.subscribers->size());
  for (const Subscriber& sub : *s.subscribers) {
    if (sub.id != id)
      next->push_back(sub);
  }
  s.subscribers = std::move(next);
}

}  // namespace kelvo
