#include "PageRun.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "kelvo/core/BrowserBuild.h"

namespace kelvo::platform {
namespace {

// In fast mode, frames run back to back for this long before the page gets its turn.
constexpr double kFastSliceMs = 12.0;
// Frame times are reported over this many frames.
constexpr int kReportFrames = 300;

// What the loop needs between animation frames. The page's callbacks run below the stack that
// started the loop, so this lives on the heap; it stays for the page's life.
struct PageLoop {
  Engine& engine;
  const EngineConfig& config;
  SdlPlatform platform;
  bool fast = false;
  int frame = 0;
  double last = 0.0;  // performance.now() at the previous animation frame
  int measured = 0;
  double total = 0.0;
  double longest = 0.0;

  PageLoop(Engine& e, const EngineConfig& c, const WindowOptions& w)
      : engine(e), config(c), platform(e, w) {}

  // One step, its work timed with performance.now() (ms since the page started loading).
  void Step(float dt) {
    const double start = emscripten_get_now();
    engine.Step(dt);
    const double end = emscripten_get_now();
    if (frame++ == 0) {
      std::printf("web: first frame at %.0f ms\n", end);
      std::fflush(stdout);
      return;
    }
    total += end - start;
    longest = std::max(longest, end - start);
    if (++measured == kReportFrames)
      Report();
  }

  // The frame times since the last report.
  void Report() {
    if (measured == 0)
      return;
    std::printf("web: frame time %.2f ms (mean of %d frames, longest %.2f ms)\n", total / measured,
                measured, longest);
    std::fflush(stdout);
    measured = 0;
    total = 0.0;
    longest = 0.0;
  }

  bool Done() const {
    return engine.QuitRequested() || (config.frames > 0 && frame >= config.frames);
  }

  void AnimationFrame() {
    const double now = emscripten_get_now();
    if (fast) {
      // Fixed steps, as a headless run takes them, until the slice is used up.
      while (!Done() && emscripten_get_now() - now < kFastSliceMs)
        Step(config.fixedStep);
    } else if (!Done()) {
      Step(frame == 0 ? config.fixedStep : static_cast<float>((now - last) / 1000.0));
    }
    last = now;
    if (Done()) {
      emscripten_cancel_main_loop();
      Report();
      std::printf("web: stopped after %d frames\n", frame);
      std::fflush(stdout);
    }
  }
};

void AnimationFrame(void* loop) {
  static_cast<PageLoop*>(loop)->AnimationFrame();
}

}  // namespace

int RunInPage(Engine& engine, const EngineConfig& config, const WindowOptions& window) {
  auto* loop = new PageLoop(engine, config, window);
  if (!loop->platform.IsOpen()) {
    delete loop;
    return 1;
  }
  loop->fast = BrowserFastFrames();
  loop->last = emscripten_get_now();
  emscripten_set_main_loop_arg(AnimationFrame, loop, 0, 1);  // never returns
  return 0;
}

}  // namespace kelvo::platform
