#pragma once
// Application information and events of the current engine (main thread unless noted).

#include <cstdint>
#include <functional>
#include <string>

namespace kelvo {

class Application {
 public:
  using ListenerId = int;

  static std::string Version();
  static std::string BuildNumber();
  static std::string EngineVersion();
  static void SetVersion(std::string version, std::string build);
  /// True in tools (the level tool), false in the game; gates editor-only logs.
  static bool IsEditor();
  /// The folder the assets live in.
  static std::string DataPath();
  /// Read-only files shipped beside the assets.
  static std::string StreamingAssetsPath();
  /// The writable per-user folder; created on first use.
  static std::string PersistentDataPath();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();

  /// Low-memory warnings from the platform (or a test).
  static ListenerId OnLowMemory(std::function<void()> listener);
  static ListenerId OnQuitting(std::function<void()> listener);
  static void RemoveListener(ListenerId id);
  static void RaiseLowMemory();
  /// Runs the quit listeners once (the engine calls this on quit).
  static void RaiseQuitting();
};

/// Screen of the current engine, in render-target pixels.
class Screen {
 public:
  static int Width();
  static int Height();
  static float Dpi();
  /// Refresh rate as a ratio numerator / denominator (Hz).
  static std::uint32_t RefreshRateNumerator();
  static std::uint32_t RefreshRateDenominator();
  static double RefreshRate();
  /// The display's own size, unchanged by SetResolution.
  static int NativeWidth();
  static int NativeHeight();
  /// Sets the rendering resolution (the size of the render target).
  static void SetResolution(int width, int height);
  /// Platform values; a zero or missing dpi or refresh rate becomes the default with a warning.
  static void SetPlatformValues(int nativeWidth, int nativeHeight, float dpi, double refreshHz);
  /// The dpi used when the platform cannot say (Android's baseline density).
  static constexpr float kFallbackDpi = 160.f;
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
};

}  // namespace kelvo
