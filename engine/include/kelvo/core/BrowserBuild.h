#pragma once
// What a browser build differs in, as the engine meets it. It has no threads (shared memory
// needs headers a plain static server does not send): work meant for a thread of its own runs
// on the main thread instead, at the point where the thread would have been joined.

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KELVO_NO_THREADS 1
#else
#define KELVO_NO_THREADS 0
#endif

namespace kelvo {

#ifdef __EMSCRIPTEN__
/// Whether the page asks for fixed steps as fast as it allows (its `fast` option).
bool BrowserFastFrames();
#endif

}  // namespace kelvo
