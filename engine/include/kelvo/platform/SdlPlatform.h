#pragma once
// The window platform: an SDL window (resizable, high-DPI) whose renderer draws the frames,
// scaled to fit the window (the render target keeps the Screen's size). At the start of each
// Input phase it pumps SDL's events: mouse and touch become PointerEvents in render-target
// pixels with the origin at the bottom-left (window points, y-down and the high-DPI scale are
// converted here, once), keys go to InputState, closing the window asks Engine::Quit.

#include <memory>
#include <string>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Math.h"
#include "kelvo/platform/InputScript.h"

struct SDL_Window;
struct SDL_Renderer;

namespace kelvo::render {
class SdlBackend;
}

namespace kelvo::platform {

struct WindowOptions {
  std::string title = "kelvo";
  /// Window size in points (portrait by default).
  int width = 540;
  int height = 960;
  bool vsync = true;
  /// Sees every event delivered, with its frame, in screen pixels (a recording); may be empty.
  ScriptedEventListener onEvent;
};

class SdlPlatform {
 public:
  /// Opens the window; check IsOpen() (failures are logged).
  SdlPlatform(Engine& engine, const WindowOptions& options);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool IsOpen() const { return window_ != nullptr; }
  /// Saves the last frame shown (at render-target size) as PNG.
  [[nodiscard]] bool SaveScreenshot(const std::string& path);
  /// A window position in points → render-target pixels, origin bottom-left.
  Vector2 WindowToTarget(float x, float y) const;

 private:
  void Pump();

  Engine& engine_;
  ScriptedEventListener listener_;
  Engine::HookId hook_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  render::SdlBackend* backend_ = nullptr;  // owned by the Renderer
};

}  // namespace kelvo::platform
