#pragma once
// Start-up options of an engine, from the command line or set by tests.
//
//   --headless            no window; fixed frame step
//   --frames N            stop after N frames (0: run until quit; at most kMaxFrames)
//   --seed S              seed of the shared random generator (else system entropy)
//   --data-dir DIR        persistent data folder (else $XDG_DATA_HOME/pellora,
//   ~/.local/share/pellora)
//   --assets DIR          asset folder (else the source tree's assets/)
//   --screenshot PATH     headless: save the last frame as PNG
//   --input FILE          headless: scripted pointer input
//   --size WxH            screen size in pixels, each side 1 to kMaxScreenSide
//   --dpi N               kMinDpi to kMaxDpi
//   --refresh-rate HZ     kMinRefreshRate to kMaxRefreshRate
//   --start-time ISO8601  headless: the simulated wall clock's first instant (UTC)
// A value outside its range (or not finite) is refused with a message, never clamped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct EngineConfig {
  /// 2025-01-01T00:00:00Z: the simulated clock's start in seeded headless runs.
  static constexpr std::int64_t kDefaultStartUnixMs = 1735689600000;
  /// Ranges of the flags. A side of 8192 keeps a headless frame and its screenshot within a
  /// few hundred megabytes.
  static constexpr int kMaxFrames = 1'000'000'000;
  static constexpr int kMaxScreenSide = 8192;
  static constexpr double kMinDpi = 0.0;  // 0: unknown (the platform warns, 160 dpi)
  static constexpr double kMaxDpi = 2000.0;
  static constexpr double kMinRefreshRate = 0.0;  // 0: unknown (60 Hz, with a warning)
  static constexpr double kMaxRefreshRate = 1000.0;

  bool headless = true;
  int frames = 0;
  float fixedStep = 1.f / 60.f;
  std::optional<int> seed;
  /// Headless: the simulated clock's start, milliseconds since the Unix epoch. Unset: a fixed
  /// instant (kDefaultStartUnixMs) when a seed is given, else the wall clock at start.
  std::optional<std::int64_t> startUnixMs;
  std::string dataDir;
  std::string assetsDir;
  std::string screenshotPath;
  std::string inputScript;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float dpi = 400.f;
  double refreshRate = 60.0;
  bool isEditor = false;
  std::string appName = "pellora";
  unsigned workerThreads = 2;
  /// Arguments not recognised above, in order, for the program's own use.
  std::vector<std::string> rest;

  /// Parses the flags above; `error` receives a message for a malformed value.
  static EngineConfig FromArgs(int argc, const char* const* argv, std::string* error = nullptr);
};

}  // namespace kelvo
