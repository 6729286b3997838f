#pragma once
// The programmer-error tier. Bad data (a file, an asset, a setting, outside input) is logged and
// handled where it arises; a broken promise of the code itself (an empty Ref dereferenced, a
// component asked of a dead object, an index out of range) is a KELVO_ASSERT.
//
// KELVO_ASSERT(condition, message) yields the condition. When it is false the assert handler
// runs. With fatal asserts (the build option PELLORA_ASSERTS: on in debug and sanitizer builds)
// the default handler prints the fault and aborts at once; otherwise it logs an error and
// returns, and the caller takes its safe way out where it has one
// (`if (!KELVO_ASSERT(i < n, "...")) return {};`). Tests may install their own handler.

#include <functional>

namespace kelvo {

/// Gets a failed assertion: the condition's text, the message and the place.
using AssertHandler =
    std::function<void(const char* condition, const char* message, const char* file, int line)>;

/// Replaces the assert handler (an empty one restores the default); returns the previous one.
/// Main thread, outside any assertion.
AssertHandler SetAssertHandler(AssertHandler handler);
/// Whether the default handler stops the program (the build's PELLORA_ASSERTS).
bool AssertsAreFatal();
/// Runs the handler for a failed assertion; false.
bool AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace kelvo

#define KELVO_ASSERT(condition, message) \
  (static_cast<bool>(condition) ? true   \
                                : ::kelvo::AssertFailed(#condition, message, __FILE__, __LINE__))
