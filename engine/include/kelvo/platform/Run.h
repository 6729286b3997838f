#pragma once
// The run loop of programs: a window (real clock, vsync) or headless (fixed step), from the
// engine's configuration: --headless, --frames N (0: until quit), --screenshot PATH (the last
// frame as PNG), --input FILE (headless scripted input).

#include "kelvo/core/Engine.h"
#include "kelvo/core/EngineConfig.h"
#include "kelvo/platform/SdlPlatform.h"

namespace kelvo::platform {

/// Runs `engine` as `config` says; returns the process exit code: 0, or 1 when the window
/// cannot open, the input script is malformed or the screenshot cannot be saved (logged).
int Run(Engine& engine, const EngineConfig& config, const WindowOptions& window = {});

}  // namespace kelvo::platform
