/*
 * Defers closures to the browser's event loop. PostToEventLoop moves each one to the heap and
 * hands the pointer to RunPosted, which owns it from then on and frees it even when it throws.
 */
#include "kelvo/core/EventLoop.h"

#include <emscripten.h>

#include <exception>
#include <memory>
#include <string>

#include "kelvo/core/Log.h"

EM_JS(int, kelvo_page_fast, (), { return Module['pelloraFast'] ? 1 : 0; });

namespace kelvo {
namespace {

void RunPosted(void* arg) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(arg));
  try {
    (*work)();
  } catch (const std::exception& e) {
    Log::Exception(std::string("event loop task failed: ") + e.what());
  }
}

}  // namespace

void PostToEventLoop(std::function<void()> work, float delaySeconds) {
  // Truncates to whole milliseconds: 0.0005 s gives 0, as do negative and NaN delays.
  const int ms = delaySeconds > 0.f ? static_cast<int>(delaySeconds * 1000.f) : 0;
  emscripten_async_call(RunPosted, new std::function<void()>(std::move(work)), ms);
}

bool BrowserFastFrames() {
  return kelvo_page_fast() != 0;
}

}  // namespace kelvo
