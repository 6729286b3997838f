/*
 * Reports failed assertions through one process-wide handler slot. A handler installed with
 * SetAssertHandler replaces the default report entirely, including its abort. With the slot empty,
 * a fatal build prints to stderr and aborts, while other builds log an error and carry on.
 */
#include "kelvo/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kelvo/core/Log.h"

namespace kelvo {
namespace {

AssertHandler& Handler() {
  static AssertHandler handler;
  return handler;
}

void DefaultHandler(const char* condition, const char* message, const char* file, int line) {
  const std::string text = std::string("Assertion failed: ") + message + " (" + condition +
                           ") at " + file + ":" + std::to_string(line);
  if (AssertsAreFatal()) {
    // Straight to stderr, whatever the log's print level, and no subscriber runs on the way out.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
  }
  Log::Error(text);
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

bool AssertsAreFatal() {
#if KELVO_ASSERTS_FATAL
  return true;
#else
  return false;
#endif
}

bool AssertFailed(const char* condition, const char* message, const char* file, int line) {
  // The slot is tested at each failure, so installing an empty handler brings the default report
  // back.
  if (const AssertHandler& handler = Handler())
    handler(condition, message, file, line);
  else
    DefaultHandler(condition, message, file, line);
  return false;
}

}  // namespace kelvo
