/*
 * Runs the engine frame by frame, either headless or in a window, and returns 0 on success or 1 on
 * failure. Both loops stop on a quit request or after config.frames steps, where zero or less
 * means no limit. The headless loop takes its steps from the script or the fixed step, while the
 * window loop measures real time. Screenshots are saved after the loop, while the platform object
 * still exists.
 */
#include "kelvo/platform/Run.h"

#include <SDL.h>

#include "kelvo/core/Application.h"
#include "kelvo/core/Log.h"
#include "kelvo/platform/HeadlessPlatform.h"
#include "kelvo/platform/InputScript.h"

#ifdef __EMSCRIPTEN__
#include "browser/PageRun.h"
#endif

namespace kelvo::platform {
namespace {

int RunHeadless(Engine& engine, const EngineConfig& config) {
  HeadlessPlatform platform(engine);
  int frames = config.frames;
  if (!config.inputScript.empty()) {
    std::string error;
    std::optional<InputScript> script = InputScript::Load(config.inputScript, &error);
    if (!script) {
      Log::Error("input script: " + error);
      return 1;
    }
    if (frames <= 0)
      frames = script->LastFrame() + 1;  // the script's last event, and the frame that shows it
    platform.SetScript(std::move(*script));
  }
  const bool shoot = !config.screenshotPath.empty();
  // The capture has to be requested before the loop, by absolute frame number: with a count of 0
  // and 10 frames to run, that is frame 10. An open-ended run has no last frame to name.
  if (shoot && frames > 0)
    platform.CaptureFrame(engine.Time().FrameCount() + frames);
  // A script's "step" lines set their frame's step; the rest take the fixed one.
  for (int i = 0; (frames <= 0 || i < frames) && !engine.QuitRequested(); ++i)
    engine.Step(platform.Script().StepAt(engine.Time().FrameCount() + 1, config.fixedStep));
  if (shoot && !platform.SaveScreenshot(config.screenshotPath))
    return 1;
  return 0;
}

int RunWindow(Engine& engine, const EngineConfig& config, const WindowOptions& options) {
  SdlPlatform platform(engine, options);
  if (!platform.IsOpen())
    return 1;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  for (int i = 0; (config.frames <= 0 || i < config.frames) && !engine.QuitRequested(); ++i) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const auto dt = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
    // The first frame has no previous frame to measure, so it takes the fixed step. Later ones
    // take the time since the last iteration began, which includes any delay below.
    engine.Step(i == 0 ? config.fixedStep : dt);
    // Without vsync, pace to the target frame rate (the refresh rate when none is set).
    if (!options.vsync) {
      const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
      // Only the rest of the frame's time is waited out. At 50 frames per second, a frame that
      // took 5.5 ms leaves 14.5 ms, which the cast cuts to 14.
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      const double wait = 1.0 / fps - spent;
      if (wait > 0.0)
        SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
  if (!config.screenshotPath.empty() && !platform.SaveScreenshot(config.screenshotPath))
    return 1;
  return 0;
}

}  // namespace

// Probes by starting SDL video and shutting it down again, so the subsystem is left as it was
// found. The reason is written to why only when the answer is false.
bool DisplayAvailable(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // Copied into a string, since the name is still needed after the driver pointer's null check and
  // in the message.
  const std::string name = driver ? driver : "";
  const bool real =
      !name.empty() && name != "dummy" && name != "offscreen" && SDL_GetNumVideoDisplays() > 0;
  if (!real)
    why = "video driver \"" + name + "\"";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

int Run(Engine& engine, const EngineConfig& config, const WindowOptions& window) {
#ifdef __EMSCRIPTEN__
  if (!config.headless)
    return RunInPage(engine, config, window);  // returns only when the canvas cannot open
#endif
  return config.headless ? RunHeadless(engine, config) : RunWindow(engine, config, window);
}

}  // namespace kelvo::platform
