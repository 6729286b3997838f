#pragma once
// The platform of headless runs: no window and no display. Each frame, at the start of the
// Input phase, it delivers the scripted events due that frame (pointer events to InputState
// and the PointerSource, their screen positions mapped to the render target; keys to
// InputState, quit to Engine::Quit; a step is the driver's to take). Only the frames chosen for a
// screenshot are drawn: the Renderer builds no draw list for the others, and the chosen ones are
// rasterised with SDL's software renderer.

#include <memory>
#include <string>

#include "kelvo/core/Engine.h"
#include "kelvo/platform/InputScript.h"

namespace kelvo::render {
class SdlBackend;
}

namespace kelvo::platform {

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(Engine& engine);
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  void SetScript(InputScript script) { script_ = std::move(script); }
  const InputScript& Script() const { return script_; }
  /// Sees every scripted event as it is delivered (screen pixels).
  void SetEventListener(ScriptedEventListener listener) { listener_ = std::move(listener); }
  /// A screen position (the native `--size` screen) in render-target pixels.
  static Vector2 ScreenToTarget(double x, double y);
  /// Rasterises the frame with this FrameCount (and any frame in which quit was requested) in
  /// software, for SaveScreenshot. 0: only the quit frame.
  void CaptureFrame(int frame);
  /// Rasterises every frame (slow; for tests that look at many frames).
  void CaptureEveryFrame(bool every) { everyFrame_ = every; }
  /// Saves the last captured frame as PNG; false (logged) when none was captured.
  [[nodiscard]] bool SaveScreenshot(const std::string& path);
  /// The software backend, once a frame has been captured (tests read its pixels).
  render::SdlBackend* Capture() { return capture_.get(); }

 private:
  class Backend;
  void Deliver();

  Engine& engine_;
  Engine::HookId hook_ = 0;
  InputScript script_;
  ScriptedEventListener listener_;
  std::size_t next_ = 0;
  std::unique_ptr<render::SdlBackend> capture_;
  int captureFrame_ = 0;
  bool everyFrame_ = false;
  bool captured_ = false;
};

}  // namespace kelvo::platform
