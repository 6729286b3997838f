#pragma once
// The browser's event loop, as the engine meets it. Builds without threads (the
// browser's: shared memory needs headers a plain static server does not send) hand work meant
// for a thread of its own to the event loop: it runs on the main thread between frames, never
// inside the caller's stack.

#include <functional>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KELVO_NO_THREADS 1
#else
#define KELVO_NO_THREADS 0
#endif

namespace kelvo {

#if KELVO_NO_THREADS
/// Runs `work` on the main thread from the event loop, `delaySeconds` from now (0: soon).
void PostToEventLoop(std::function<void()> work, float delaySeconds = 0.f);
#endif

#ifdef __EMSCRIPTEN__
/// Whether the page asks for fixed steps as fast as it allows (its `fast` option).
bool BrowserFastFrames();
#endif

}  // namespace kelvo
